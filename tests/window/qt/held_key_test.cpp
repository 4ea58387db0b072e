// A key held down on Write, on a real X server that repeats it as it does
// at a desk: as a release and a press with one time stamp for each repeat,
// which Qt takes for new presses whenever it handles the release before the
// press has reached it. Run on a private X server (see CMakeLists.txt).

#include <set>

#include <QEventLoop>
#include <QProcess>
#include <QTest>

#include "command_checks.h"
#include "shown_window.h"

using namespace tarnix;
using namespace tarnix::cases;

namespace {

// Counts the presses of the key held, repeats included, by their time
// stamps: each reaches the focused control, and the controls it is passed on
// to, as a key press or as the question whether it is an access key.
class PressCounter : public QObject {
 public:
  int presses() const { return static_cast<int>(stamps_.size()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      if (key->key() != Qt::Key_Alt) stamps_.insert(key->timestamp());
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::set<quint64> stamps_;
};

// The window whose keys come from the X server: held down there by xdotool
// while the event loop runs, as it runs while an operator holds a key.
struct ShownOnXServer : ShownWindow {
  using ShownWindow::ShownWindow;

  void HoldKey(const std::string& name, Qt::Key key, int repeats) {
    QVERIFY2(key == Qt::Key_Space, "only Space is held here");
    Hold(Find(Str(name)), {"keydown", "space"}, {"keyup", "space"}, repeats);
  }

  // Alt and the key held down on the control; Alt let go a moment before
  // the key, which repeats on meanwhile.
  void HoldAccessKey(const std::string& name, char key, int repeats) {
    const QString letter = QString(QChar(key)).toLower();
    Hold(Find(Str(name)), {"keydown", "alt+" + letter}, {"keyup", "alt", "sleep", "0.1", "keyup", letter}, repeats);
  }

  // Keys held down on the control, pressed and let go by the xdotool
  // commands given.
  void Hold(QWidget* control, const QStringList& press, const QStringList& letGo, int repeats) {
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    control->setFocus(Qt::TabFocusReason);
    PressCounter counter;
    QApplication::instance()->installEventFilter(&counter);

    // The server repeats a held key every 25 ms after 200 ms.
    QCOMPARE(QProcess::execute(QStringLiteral("xset"), {"r", "rate", "200", "40"}), 0);
    const double seconds = 0.2 + repeats * 0.025;
    // The event loop as the program runs it, taking each event as it comes.
    QProcess xdotool;
    QEventLoop loop;
    QObject::connect(&xdotool, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, &QEventLoop::quit);
    xdotool.start(QStringLiteral("xdotool"), press + QStringList{"sleep", QString::number(seconds)} + letGo);
    QVERIFY2(xdotool.waitForStarted(), "xdotool did not start");
    loop.exec();
    QCOMPARE(xdotool.exitCode(), 0);
    QTest::qWait(300);  // what the server sent last, and the click Qt makes a moment after an access key
    QApplication::instance()->removeEventFilter(&counter);

    // Else the test proves nothing.
    QVERIFY2(counter.presses() > repeats / 2,
             qPrintable(QStringLiteral("the server repeated the key only %1 times").arg(counter.presses() - 1)));
  }
};

}  // namespace

class HeldKeyTest : public QObject {
  Q_OBJECT

 private slots:
  void heldSpaceWritesOneCard() { VERIFY_NO_FINDINGS(HeldKeyWritesOneCard<ShownOnXServer>(Qt::Key_Space)); }
  void heldAltWWritesOneCard() { VERIFY_NO_FINDINGS(HeldAccessKeyWritesOneCard<ShownOnXServer>()); }
};

TARNIX_WINDOW_TEST_MAIN(HeldKeyTest)
#include "held_key_test.moc"
