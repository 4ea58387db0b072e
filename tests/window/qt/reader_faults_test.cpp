// The Qt window on faulty reader libraries: the cases of
// library_fault_cases.h.

#include <QTest>

#include "library_fault_cases.h"
#include "reader_folder.h"
#include "shown_window.h"

using namespace tarnix;
using namespace tarnix::cases;

using FaultyReaderWindow = WindowOnReaderFolder<ShownWindow>;

class ReaderFaultsTest : public QObject {
  Q_OBJECT

 private slots:
  void readShowsOnlyWhatTheCardsBytesSay() {
    FaultyReaderWindow reader(kScribbling);
    SetUpAsAnOperator(reader.shown);
    const WindowState before = reader.shown.State();

    reader.shown.Click("cmdIDRead");

    QCOMPARE(reader.shown.State(), With(before, kFirstCardShown, kFirstCardOption));
    QVERIFY(reader.shown.messages.empty());
  }

  // Reading the card back shows what was typed.
  void writeMovesOnFromTheTypedNumber_data() { AddRows(kWriteOnScribblerCases); }
  void writeMovesOnFromTheTypedNumber() {
    QFETCH(int, index);
    const WriteOnScribblerCase& c = kWriteOnScribblerCases.at(static_cast<std::size_t>(index));
    FaultyReaderWindow reader(kScribbling);
    reader.shown.Click(c.option);
    reader.shown.Type(c.typed);
    reader.shown.Click("chkIDADD1");
    const WindowState typed = reader.shown.State();

    reader.shown.Click("cmdIDWrite");
    QCOMPARE(reader.shown.State(), With(typed, c.next));

    reader.shown.Click("cmdIDRead");
    QCOMPARE(reader.shown.State(), typed);
    QVERIFY(reader.shown.messages.empty());
  }

  void faultEndsTheCommandWithAMessage_data() { AddRows(LibraryFaultCases()); }
  void faultEndsTheCommandWithAMessage() {
    QFETCH(int, index);
    const LibraryFaultCase c = LibraryFaultCases().at(static_cast<std::size_t>(index));
    FaultyReaderWindow reader(c.library);
    auto& shown = reader.shown;
    SetUpAsAnOperator(shown);
    const WindowState before = shown.State();

    shown.Click(c.button);

    const WindowState after = shown.State();
    switch (c.outcome) {
      case Outcome::CardShown:
        QVERIFY(shown.messages.empty());
        QCOMPARE(after, With(before, kFirstCardShown, kFirstCardOption));
        break;
      case Outcome::FailedRead:
        QVERIFY(shown.messages.empty());
        QCOMPARE(after, (WindowState{kZeroTexts, before.checked}));
        break;
      case Outcome::Warning:
      case Outcome::Error: {
        QCOMPARE(shown.messages.size(), std::size_t{1});
        QCOMPARE(shown.messages[0].kind, c.outcome == Outcome::Warning ? MessageKind::Warning : MessageKind::Error);
        const QString message = QString::fromStdString(shown.messages[0].text);
        for (const std::string& part : c.saying) {
          const QString expected =
              QString::fromStdString(part).replace("{path}", QString::fromStdString(reader.folder.Path().string()));
          QVERIFY2(message.contains(expected), qPrintable(message));
        }
        QCOMPARE(after, before);
        break;
      }
    }

    // The fault is gone: a good library lies in the folder, or the one bound
    // has had its one failed call.
    if (c.replaced) reader.Put(kScribbling);
    const std::size_t messages = shown.messages.size();
    shown.Click(c.button);
    const bool read = std::string(c.button) == "cmdIDRead";
    QCOMPARE(shown.State(), read ? With(after, kFirstCardShown, kFirstCardOption) : With(after, kSetUpWritten));
    QCOMPARE(shown.messages.size(), messages);
  }
};

TARNIX_WINDOW_TEST_MAIN(ReaderFaultsTest)
#include "reader_faults_test.moc"
