// Read and Write on the Qt window, through its controls, against the
// recording reader library bound by name: the procedures of command_checks.h
// and console_checks.h over the cases of command_cases.h.

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QMenu>
#include <QTest>

#include "command_checks.h"
#include "console_checks.h"
#include "shown_window.h"

using namespace tarnix;
using namespace tarnix::cases;

namespace {

// Clicks the menu item by its caption as given, access-key mark included; recordOpensFromTheWindow
// passes it to ContextMenu as the handler for the menu that pops up.
void OpenRecordItem(QMenu& menu) { ShownWindow::ClickItem(menu, QStringLiteral("&Open card record")); }

}  // namespace

// Qt Test runs each private slot as a test function: for a slot X that has an X_data slot, it
// first runs X_data to build the table of rows, then runs X once per row. Each test hands one case
// to a check procedure instantiated for ShownWindow, and VERIFY_NO_FINDINGS judges what that
// procedure returns.
class WindowCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // The data slot and the test slot name the same case array, so the rows built here and the case
  // CurrentCase fetches in the test slot come from one list.
  void readShowsTheCard_data() { AddRows(kReadCases); }
  void readShowsTheCard() { VERIFY_NO_FINDINGS(ReadShowsTheCard<ShownWindow>(CurrentCase(kReadCases))); }

  void readWithoutAFormatShowsZeros_data() { AddRows(kReadWithoutFormatCases); }
  void readWithoutAFormatShowsZeros() {
    VERIFY_NO_FINDINGS(ReadWithoutAFormatShowsZeros<ShownWindow>(CurrentCase(kReadWithoutFormatCases)));
  }

  void secondReadLeavesTheFirstCardsEntries() {
    VERIFY_NO_FINDINGS(SecondReadLeavesTheFirstCardsEntries<ShownWindow>());
  }

  void writeSendsTheBlock_data() { AddRows(kWriteCases); }
  void writeSendsTheBlock() { VERIFY_NO_FINDINGS(WriteSendsTheBlock<ShownWindow>(CurrentCase(kWriteCases))); }

  void writeIsReadBackBeforeItCounts_data() { AddRows(kCheckCases); }
  void writeIsReadBackBeforeItCounts() {
    VERIFY_NO_FINDINGS(WriteIsReadBackBeforeItCounts<ShownWindow>(CurrentCase(kCheckCases)));
  }

  void writeChoosesTheFormat_data() { AddRows(kFormatChoiceCases); }
  void writeChoosesTheFormat() {
    VERIFY_NO_FINDINGS(WriteChoosesTheFormat<ShownWindow>(CurrentCase(kFormatChoiceCases)));
  }

  void writeRefusesANumberThatDoesNotFit_data() { AddRows(kRangeCases); }
  void writeRefusesANumberThatDoesNotFit() {
    VERIFY_NO_FINDINGS(WriteRefusesANumberThatDoesNotFit<ShownWindow>(CurrentCase(kRangeCases)));
  }

  void failedWriteIsReportedNotBeeped_data() {
    // The statuses are plain ints, so the lambda supplies each row's name; for example, 5 becomes
    // the row "status 5".
    AddRows(kFailedWriteStatuses, [](int status) { return "status " + std::to_string(status); });
  }
  void failedWriteIsReportedNotBeeped() {
    VERIFY_NO_FINDINGS(FailedWriteIsReportedNotBeeped<ShownWindow>(CurrentCase(kFailedWriteStatuses)));
  }

  void readerFaultEndsTheCommand_data() { AddRows(kReaderFaultCases); }
  void readerFaultEndsTheCommand() {
    VERIFY_NO_FINDINGS(ReaderFaultEndsTheCommand<ShownWindow>(CurrentCase(kReaderFaultCases)));
  }

  // These rows carry only a button's object name. Row "Read" hands cmdIDRead to the procedure, and
  // row "Write" hands it cmdIDWrite.
  void missingLibraryIsNamedAndFoundOnceItIsThere_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Read") << "cmdIDRead";
    QTest::newRow("Write") << "cmdIDWrite";
  }
  void missingLibraryIsNamedAndFoundOnceItIsThere() {
    // QFETCH reads the "button" column of the current row into a local QString, which is converted
    // to the std::string the procedure takes.
    QFETCH(QString, button);
    VERIFY_NO_FINDINGS(MissingLibraryIsNamedAndFoundOnceItIsThere<ShownWindow>(button.toStdString()));
  }

  // Qt presses a button outside a dialog with Space only.
  void heldSpaceWritesOneCard() { VERIFY_NO_FINDINGS(HeldKeyWritesOneCard<ShownWindow>(Qt::Key_Space)); }

  // The same check runs once with the flag true and once with it false; QFETCH below reads it by
  // the column name "delivered".
  void pressDuringWriteIsDropped_data() {
    QTest::addColumn<bool>("delivered");
    QTest::newRow("delivered by the library") << true;
    QTest::newRow("waiting in the queue") << false;
  }
  void pressDuringWriteIsDropped() {
    QFETCH(bool, delivered);
    VERIFY_NO_FINDINGS(PressDuringWriteIsDropped<ShownWindow>(delivered));
  }

  // Both answers run, refusal first, so each branch of the confirmation is exercised by the
  // procedure.
  void issuedNumberIsWrittenOnlyWhenConfirmed_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
  }
  void issuedNumberIsWrittenOnlyWhenConfirmed() {
    QFETCH(bool, confirmed);
    VERIFY_NO_FINDINGS(IssuedNumberIsWrittenOnlyWhenConfirmed<ShownWindow>(confirmed));
  }

  void commandIsRecorded_data() { AddRows(kRecordCases); }
  void commandIsRecorded() { VERIFY_NO_FINDINGS(CommandIsRecorded<ShownWindow>(CurrentCase(kRecordCases))); }

  void cardTheRecordCannotHoldIsNotWritten_data() { AddRows(kUnwritableRecordCases); }
  void cardTheRecordCannotHoldIsNotWritten() {
    const UnwritableRecordCase& c = CurrentCase(kUnwritableRecordCases);
    // The read-only case is skipped when the effective user id is 0, because root can write a file
    // marked read-only and the case could not hold. Wrapping why in string_view compares its text
    // rather than its pointer.
    if (std::string_view(c.why) == "the file is marked read-only" && geteuid() == 0) {
      QSKIP("root writes a read-only file; the card record's own tests cover it as an ordinary account");
    }
    VERIFY_NO_FINDINGS(CardTheRecordCannotHoldIsNotWritten<ShownWindow>(c));
  }

  void heldRecordStopsOrDelaysTheWrite_data() { AddRows(kHeldRecordCases); }
  void heldRecordStopsOrDelaysTheWrite() {
    VERIFY_NO_FINDINGS(HeldRecordStopsOrDelaysTheWrite<ShownWindow>(CurrentCase(kHeldRecordCases)));
  }

  void pressHeldAcrossAWriteWritesOneCard() { VERIFY_NO_FINDINGS(PressHeldAcrossAWriteWritesOneCard<ShownWindow>()); }

  void doubleClickRunsOneCommand_data() { AddRows(kDoubleClickCases); }
  void doubleClickRunsOneCommand() {
    VERIFY_NO_FINDINGS(DoubleClickRunsOneCommand<ShownWindow>(CurrentCase(kDoubleClickCases)));
  }

  void accessKeyPressesItsControl_data() { AddRows(kAccessKeyCases); }
  void accessKeyPressesItsControl() {
    VERIFY_NO_FINDINGS(AccessKeyPressesItsControl<ShownWindow>(CurrentCase(kAccessKeyCases)));
  }

  void heldAccessKeyWritesOneCard() { VERIFY_NO_FINDINGS(HeldAccessKeyWritesOneCard<ShownWindow>()); }

  void heldTabMovesOnAtEachRepeat() { VERIFY_NO_FINDINGS(HeldTabMovesOnAtEachRepeat<ShownWindow>(Qt::Key_Tab)); }

  void readThenWriteCopiesTheCard_data() {
    // Each element is a pair: its first names the row, and its second is the card the test slot
    // passes on.
    AddRows(kCopiedCards, [](const auto& copied) { return std::string(copied.first); });
  }
  void readThenWriteCopiesTheCard() {
    VERIFY_NO_FINDINGS(ReadThenWriteCopiesTheCard<ShownWindow>(CurrentCase(kCopiedCards).second));
  }

  // From the context menu of the window's background, and with Ctrl+O, the
  // focus in an entry, which takes no such key for itself.
  void recordOpensFromTheWindow_data() { AddRows(kOpenRecordCases); }
  void recordOpensFromTheWindow() {
    // Each way of opening the record is a callable on the window: either the background's context
    // menu, or Ctrl+O sent to the entry txtIDB1B0. The same check runs for each way in turn.
    const std::pair<const char*, std::function<void(ShownWindow&)>> ways[] = {
        {"context menu", [](ShownWindow& shown) { shown.ContextMenu("Frame3", OpenRecordItem); }},
        {"Ctrl+O", [](ShownWindow& shown) { shown.KeyOn("txtIDB1B0", Qt::Key_O, Qt::ControlModifier); }},
    };
    for (const auto& [way, open] : ways) {
      const Findings found = RecordOpensFromTheWindow<ShownWindow>(CurrentCase(kOpenRecordCases), open);
      // Findings are gathered per way, and the failure message starts with the way's name, so a
      // failure shows which way of opening fell short.
      QVERIFY2(found.Empty(), (std::string(way) + ": " + found.Text()).c_str());
    }
  }

  // The window's background is every control but the entries: each shows
  // the one item, with its shortcut; an entry shows its own menu.
  void contextMenuOfTheBackgroundOpensTheRecord() {
    ShownWindow shown;
    const std::vector<std::string> ours = {"&Open card record|Ctrl+O"};
    // Each background control must show exactly one item, written as its text and shortcut joined
    // by "|". The handler only closes the menu once it is shown.
    for (const char* place : {"frmRW", "Frame1", "Label4", "optIDWG31", "chkIDLOCK", "cmdIDWrite"}) {
      QCOMPARE(shown.ContextMenu(place, [](QMenu& menu) { menu.close(); }), ours);
    }
    // An entry must still show a non-empty menu of its own, and that menu must not contain the
    // record item.
    const std::vector<std::string> entrys = shown.ContextMenu("txtIDWG31", [](QMenu& menu) { menu.close(); });
    QVERIFY(!entrys.empty());
    QVERIFY(std::ranges::find(entrys, ours.front()) == entrys.end());
  }

  void consoleWritesTheWindowsBlock_data() { AddRows(kTypedNumberCases); }
  void consoleWritesTheWindowsBlock() {
    VERIFY_NO_FINDINGS(ConsoleWritesTheWindowsBlock<ShownWindow>(CurrentCase(kTypedNumberCases)));
  }
};

TARNIX_WINDOW_TEST_MAIN(WindowCommandsTest)
#include "window_commands_test.moc"
