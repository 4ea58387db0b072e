// The Qt window on faulty reader libraries: the procedures and cases of
// library_fault_cases.h.

#include <QTest>

#include "library_fault_cases.h"
#include "shown_window.h"

using namespace tarnix;
using namespace tarnix::cases;

// Each slot runs a shared procedure on a ShownWindow and fails with whatever findings text it
// returns.
class ReaderFaultsTest : public QObject {
  Q_OBJECT

 private slots:
  void readShowsOnlyWhatTheCardsBytesSay() { VERIFY_NO_FINDINGS(ReadShowsOnlyWhatTheCardsBytesSay<ShownWindow>()); }

  // QtTest runs this before its test slot, adding one row per case holding the case's index, which
  // CurrentCase fetches back.
  void writeMovesOnFromTheTypedNumber_data() { AddRows(kWriteOnScribblerCases); }
  void writeMovesOnFromTheTypedNumber() {
    VERIFY_NO_FINDINGS(WriteMovesOnFromTheTypedNumber<ShownWindow>(CurrentCase(kWriteOnScribblerCases)));
  }

  // Same row-per-case scheme, over LibraryFaultCases.
  void faultEndsTheCommandWithAMessage_data() { AddRows(LibraryFaultCases()); }
  void faultEndsTheCommandWithAMessage() {
    VERIFY_NO_FINDINGS(FaultEndsTheCommandWithAMessage<ShownWindow>(CurrentCase(LibraryFaultCases())));
  }
};

TARNIX_WINDOW_TEST_MAIN(ReaderFaultsTest)
#include "reader_faults_test.moc"
