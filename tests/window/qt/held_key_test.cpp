// A key held down on Write, on a real X server that repeats it as it does
// at a desk: as a release and a press with one time stamp for each repeat,
// which Qt takes for new presses whenever it handles the release before the
// press has reached it. Run on a private X server (see CMakeLists.txt).

#include <QEventLoop>
#include <QProcess>
#include <QTest>

#include "command_checks.h"
#include "shown_window.h"

using namespace tarnix;
using namespace tarnix::cases;

namespace {

// Counts the presses of a key that reach a control, repeats included.
class PressCounter : public QObject {
 public:
  int presses = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) ++presses;
    return QObject::eventFilter(watched, event);
  }
};

// The window whose keys come from the X server: held down there by xdotool
// while the event loop runs, as it runs while an operator holds a key.
struct ShownOnXServer : ShownWindow {
  using ShownWindow::ShownWindow;

  void HoldKey(const std::string& name, Qt::Key key, int repeats) {
    QVERIFY2(key == Qt::Key_Space, "only Space is held here");
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget* control = Find(Str(name));
    control->setFocus(Qt::TabFocusReason);
    PressCounter counter;
    control->installEventFilter(&counter);

    // The server repeats a held key every 25 ms after 200 ms.
    QCOMPARE(QProcess::execute(QStringLiteral("xset"), {"r", "rate", "200", "40"}), 0);
    const double seconds = 0.2 + repeats * 0.025;
    // The event loop as the program runs it, taking each event as it comes.
    QProcess xdotool;
    QEventLoop loop;
    QObject::connect(&xdotool, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, &QEventLoop::quit);
    xdotool.start(QStringLiteral("xdotool"),
                  {"keydown", "space", "sleep", QString::number(seconds), "keyup", "space"});
    QVERIFY2(xdotool.waitForStarted(), "xdotool did not start");
    loop.exec();
    QCOMPARE(xdotool.exitCode(), 0);
    QTest::qWait(200);  // what the server sent last

    // Else the test proves nothing.
    QVERIFY2(counter.presses > repeats / 2,
             qPrintable(QStringLiteral("the server repeated the key only %1 times").arg(counter.presses - 1)));
  }
};

}  // namespace

class HeldKeyTest : public QObject {
  Q_OBJECT

 private slots:
  void heldSpaceWritesOneCard() { VERIFY_NO_FINDINGS(HeldKeyWritesOneCard<ShownOnXServer>(Qt::Key_Space)); }
};

TARNIX_WINDOW_TEST_MAIN(HeldKeyTest)
#include "held_key_test.moc"
