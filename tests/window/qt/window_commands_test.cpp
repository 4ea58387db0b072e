// Read and Write on the Qt window, through its controls, against the
// recording reader library bound by name: the cases of command_cases.h.

#include <QButtonGroup>
#include <QTest>

#include "command_cases.h"
#include "reader_folder.h"
#include "shown_window.h"

using namespace tarnix;
using namespace tarnix::cases;

namespace {

// The window on a recording reader library of its own.
struct RecordingWindow {
  RecordingReaderFolder folder;
  ShownWindow shown{folder.Location()};

  const RecordingLibraryView& reader() const { return folder.view(); }
};

QString Str(const std::string& text) { return QString::fromStdString(text); }

QString Describe(const Texts& texts) {
  QStringList parts;
  for (const auto& [entry, text] : texts) parts << Str(entry) + "=" + Str(text);
  return parts.join(' ');
}

QStringList Names(const std::vector<std::string>& names) {
  QStringList list;
  for (const std::string& name : names) list << Str(name);
  return list;
}

QByteArray Bytes(const unsigned char* bytes, int size) { return {reinterpret_cast<const char*>(bytes), size}; }
template <std::size_t size>
QByteArray Bytes(const std::array<std::uint8_t, size>& bytes) {
  return Bytes(bytes.data(), static_cast<int>(size));
}
QByteArray Buffer(const RecordedCall& call, int index) { return Bytes(call.buffers[index], call.bufferSizes[index]); }
QList<int> Arguments(const RecordedCall& call) {
  return QList<int>(call.byteArguments, call.byteArguments + call.byteArgumentCount);
}

#define COMPARE_TEXTS(actual, expected) \
  QVERIFY2((actual) == (expected), qPrintable(Describe(actual) + "\nexpected " + Describe(expected)))

const QByteArray kZeros21(21, '\0');
const QByteArray kZeros257(257, '\0');

}  // namespace

class WindowCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void readShowsTheCard_data() { AddRows(kReadCases); }
  void readShowsTheCard() {
    QFETCH(int, index);
    const ReadCase& c = kReadCases.at(static_cast<std::size_t>(index));
    RecordingWindow window;
    window.shown.Click("optIDWG30");
    window.reader().LayCard(c.card);

    window.shown.Click("cmdIDRead");

    const auto calls = window.reader().Calls();
    QCOMPARE(Names(window.reader().CallNames()), QStringList({"MF_Getsnr", "ControlBuzzer"}));
    QCOMPARE(Arguments(calls[0]), QList<int>({0, 0}));
    QCOMPARE(Buffer(calls[0], 0), kZeros21);
    QCOMPARE(Buffer(calls[0], 1), kZeros257);
    QCOMPARE(Arguments(calls[1]), QList<int>({1, 1}));
    QCOMPARE(calls[1].bufferAddresses[0], calls[0].bufferAddresses[1]);  // the identity body buffer
    QCOMPARE(Buffer(calls[1], 0).left(4), Bytes(c.card).mid(1));
    QVERIFY(window.shown.IsChecked(c.option));
    COMPARE_TEXTS(window.shown.Texts(), Over(kInitialTexts, c.shown));
    QVERIFY(window.shown.messages.empty());
  }

  void readWithoutAFormatShowsZeros_data() { AddRows(kReadWithoutFormatCases); }
  void readWithoutAFormatShowsZeros() {
    QFETCH(int, index);
    const ReadWithoutFormatCase& c = kReadWithoutFormatCases.at(static_cast<std::size_t>(index));
    RecordingWindow window;
    window.shown.Click("optIDWG33");
    window.shown.Type("txtIDWG33", "777");
    window.reader().LayCard(c.card);
    window.reader().SetStatuses(c.status, 0, 0);

    window.shown.Click("cmdIDRead");

    COMPARE_TEXTS(window.shown.Texts(), kZeroTexts);
    QVERIFY(window.shown.IsChecked("optIDWG33"));
    QCOMPARE(window.reader().Calls().size(), c.beeps ? 2U : 1U);
    QVERIFY(window.shown.messages.empty());
  }

  void secondReadLeavesTheFirstCardsEntries() {
    RecordingWindow window;
    window.reader().LayCard({0x10, 0x00, 0x00, 0x30, 0x39});
    window.shown.Click("cmdIDRead");
    window.reader().LayCard({0x90, 0x00, 0x00, 0x00, 0x07});
    window.shown.Click("cmdIDRead");

    QVERIFY(window.shown.IsChecked("optIDWG35"));
    QVERIFY(!window.shown.IsChecked("optIDWG27"));
    COMPARE_TEXTS(window.shown.Texts(), Over(kInitialTexts, {{"txtIDWG27", "12345"}, {"txtIDWG35", "7"}}));
  }

  void writeSendsTheBlock_data() { AddRows(kWriteCases); }
  void writeSendsTheBlock() {
    QFETCH(int, index);
    const WriteCase& c = kWriteCases.at(static_cast<std::size_t>(index));
    RecordingWindow window;
    window.reader().SetStatuses(0, 0, c.beepStatus);
    window.shown.Click(c.option);
    window.shown.Type(c.typed);
    if (c.lock) window.shown.Click("chkIDLOCK");
    if (c.add1) window.shown.Click("chkIDADD1");

    window.shown.Click("cmdIDWrite");

    const auto calls = window.reader().Calls();
    QCOMPARE(Names(window.reader().CallNames()), QStringList({"MF_Write", "ControlBuzzer"}));
    QCOMPARE(Arguments(calls[0]), QList<int>({0, 1, 1}));
    QCOMPARE(Buffer(calls[0], 0), Bytes(c.block) + QByteArray(15, '\0'));
    QCOMPARE(Buffer(calls[0], 1), kZeros257);
    QCOMPARE(Arguments(calls[1]), QList<int>({1, 1}));
    QCOMPARE(calls[1].bufferAddresses[0], calls[0].bufferAddresses[1]);  // the scratch buffer
    COMPARE_TEXTS(window.shown.Texts(), Over(Over(kInitialTexts, c.typed), c.after));
    QVERIFY(window.shown.messages.empty());
  }

  void writeChoosesTheFormat_data() { AddRows(kFormatChoiceCases); }
  void writeChoosesTheFormat() {
    QFETCH(int, index);
    const FormatChoiceCase& c = kFormatChoiceCases.at(static_cast<std::size_t>(index));
    RecordingWindow window;
    auto* group = window.shown.window.findChild<QButtonGroup*>();
    group->setExclusive(false);
    for (auto* option : group->buttons()) {
      option->setChecked(std::find(c.selected.begin(), c.selected.end(), option->objectName().toStdString()) !=
                         c.selected.end());
    }

    window.shown.Click("cmdIDWrite");

    QCOMPARE(window.reader().Calls().at(0).buffers[0][1], c.formatByte);
  }

  void writeRefusesANumberThatDoesNotFit_data() { AddRows(kRangeCases); }
  void writeRefusesANumberThatDoesNotFit() {
    QFETCH(int, index);
    const RangeCase& c = kRangeCases.at(static_cast<std::size_t>(index));
    RecordingWindow window;
    window.shown.Click(c.option);
    window.shown.Type(c.typed);
    window.shown.Click("chkIDLOCK");
    window.shown.Click("chkIDADD1");
    const WindowState before = window.shown.State();

    window.shown.Click("cmdIDWrite");

    QVERIFY(window.reader().Calls().empty());
    QCOMPARE(window.shown.State(), before);
    QCOMPARE(window.shown.messages.size(), 1U);
    QCOMPARE(window.shown.messages[0], (OperatorMessage{MessageKind::Warning, c.message}));
    // Back to the entry at fault, its text selected for the correction.
    QCOMPARE(window.shown.window.focusWidget(), window.shown.Find(c.faultyEntry));
    QCOMPARE(window.shown.Find<QLineEdit>(c.faultyEntry)->selectedText(), window.shown.Text(c.faultyEntry));
  }

  void failedWriteIsReportedNotBeeped_data() {
    AddRows(kFailedWriteStatuses, [](int status) { return "status " + std::to_string(status); });
  }
  void failedWriteIsReportedNotBeeped() {
    QFETCH(int, index);
    const int status = kFailedWriteStatuses.at(static_cast<std::size_t>(index));
    RecordingWindow window;
    window.reader().SetStatuses(0, status, 0);
    window.shown.Click("chkIDADD1");

    window.shown.Click("cmdIDWrite");

    QCOMPARE(Names(window.reader().CallNames()), QStringList({"MF_Write"}));
    COMPARE_TEXTS(window.shown.Texts(), kInitialTexts);
    QCOMPARE(window.shown.messages.size(), 1U);
    QCOMPARE(window.shown.messages[0], CardNotWritten(static_cast<std::int16_t>(status)));
  }

  void readerFaultEndsTheCommand_data() { AddRows(kReaderFaultCases); }
  void readerFaultEndsTheCommand() {
    QFETCH(int, index);
    const ReaderFaultCase& c = kReaderFaultCases.at(static_cast<std::size_t>(index));
    RecordingWindow window;
    window.shown.Click("chkIDADD1");
    window.reader().LayCard({0x00, 0x00, 0x05, 0x01, 0x02});
    window.reader().SetStatuses(c.getsnrStatus, c.writeStatus, c.beepStatus);

    window.shown.Click(c.button);

    QCOMPARE(Names(window.reader().CallNames()), Names(c.calls));
    COMPARE_TEXTS(window.shown.Texts(), c.after);
    QCOMPARE(window.shown.messages.size(), 1U);
    QCOMPARE(window.shown.messages[0], (OperatorMessage{MessageKind::Error, c.message}));

    // The program goes on, and the next command works.
    window.reader().SetStatuses(0, 0, 0);
    window.shown.Click(c.button);
    QCOMPARE(window.reader().Calls().size(), c.calls.size() + 2);
    QCOMPARE(window.shown.messages.size(), 1U);
  }

  void missingLibraryIsNamedAndFoundOnceItIsThere_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Read") << "cmdIDRead";
    QTest::newRow("Write") << "cmdIDWrite";
  }
  void missingLibraryIsNamedAndFoundOnceItIsThere() {
    QFETCH(QString, button);
    RecordingReaderFolder folder(false);
    ShownWindow shown(folder.Location());
    const WindowState before = shown.State();

    shown.Click(button);

    QCOMPARE(shown.State(), before);
    QCOMPARE(shown.messages.size(), 1U);
    QCOMPARE(shown.messages[0].kind, MessageKind::Error);
    const QString message = Str(shown.messages[0].text);
    QVERIFY2(message.startsWith("The reader cannot be used. The reader library " +
                                Str(folder.Path().filename().string()) + " could not be loaded.") &&
                 message.contains(Str(folder.Path().string())),
             qPrintable(message));

    folder.Put();
    shown.Click(button);
    QCOMPARE(folder.view().Calls().size(), 2U);
    QCOMPARE(shown.messages.size(), 1U);
  }

  void readThenWriteCopiesTheCard_data() {
    AddRows(kCopiedCards, [](const auto& copied) { return std::string(copied.first); });
  }
  void readThenWriteCopiesTheCard() {
    QFETCH(int, index);
    const Card& card = kCopiedCards.at(static_cast<std::size_t>(index)).second;
    RecordingWindow window;
    window.reader().LayCard(card);
    window.shown.Click("cmdIDRead");
    window.reader().LayCard({});  // the next, blank card

    window.shown.Click("cmdIDWrite");

    QCOMPARE(Buffer(window.reader().Calls().at(2), 0).left(6), QByteArray(1, '\x04') + Bytes(card));
  }
};

TARNIX_WINDOW_TEST_MAIN(WindowCommandsTest)
#include "window_commands_test.moc"
