/*
 * Checks the Qt window against the control table from ControlLayout and against a few fixed pixel
 * values. Per control, it checks the class, container, geometry, caption and font. It also checks
 * that captions fit within the area the style draws text in, the initial option, check and entry
 * state, the exclusivity of the option group, and the tab chain. Table-driven slots get one row
 * per kept table entry from AddLayoutRows. Each row carries only the table index; the test slot
 * looks the entry up again and builds a fresh ShownWindow.
 */
#include <limits>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

#include "control_layout.h"
#include "shown_window.h"
#include "wiegand_format.h"

using namespace tarnix;

namespace {

// Gives the class name the control's meta-object reports, namespace included for the window's own
// class. The empty string after the switch matches no class name, so a kind outside the enum fails
// the comparison.
const char* ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Window: return "tarnix::OperatorWindow";
    case ControlKind::Frame: return "QGroupBox";
    case ControlKind::Caption: return "QLabel";
    case ControlKind::Option: return "QRadioButton";
    case ControlKind::Entry: return "QLineEdit";
    case ControlKind::CheckBox: return "QCheckBox";
    case ControlKind::Button: return "QPushButton";
  }
  return "";
}

// QLabel is tried first, then any QAbstractButton (radio, check and push buttons alike), then
// QLineEdit. Any other control, such as a QGroupBox, yields an empty string, so its table caption
// must be empty.
QString TextOf(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (const auto* entry = qobject_cast<const QLineEdit*>(control)) return entry->text();
  return {};
}

// The part of a control in which its style draws the caption or text.
QRect TextArea(const QWidget* control) {
  const QStyle* style = control->style();
  // Rebuilds the frame option a line edit paints with, giving a line width of 0 when the edit has
  // no frame. It asks the style for the contents rectangle, then removes the edit's own text
  // margins and the fixed inner margin.
  if (const auto* entry = qobject_cast<const QLineEdit*>(control)) {
    QStyleOptionFrame option;
    option.initFrom(entry);
    option.rect = entry->contentsRect();
    option.lineWidth = entry->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry) : 0;
    option.state |= QStyle::State_Sunken;
    const int lineEditMargin = 2;  // QLineEdit keeps 2 px beside its text and 1 px above and below
    return style->subElementRect(QStyle::SE_LineEditContents, &option, entry)
        .marginsRemoved(entry->textMargins())
        .adjusted(lineEditMargin, 1, -lineEditMargin, -1);
  }
  // Radio and check buttons are also QAbstractButton, so they are tested for before falling back
  // to the push-button contents rectangle. The option carries the text so the style can size
  // around it.
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (qobject_cast<const QRadioButton*>(button)) {
      return style->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    }
    if (qobject_cast<const QCheckBox*>(button)) {
      return style->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    }
    return style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
  }
  return control->contentsRect();
}

// One test row per control of the layout that the filter keeps.
template <typename Filter>
void AddLayoutRows(Filter keep) {
  // The "row" column holds the index into the layout table, and the row is named after the
  // control. The filter decides which entries get a row at all.
  QTest::addColumn<int>("row");
  const auto layout = ControlLayout();
  for (std::size_t row = 0; row < layout.size(); ++row) {
    if (keep(layout[row])) QTest::newRow(layout[row].name.data()) << static_cast<int>(row);
  }
}

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void windowAsDesigned() {
    ShownWindow shown;
    QCOMPARE(shown.window.objectName(), QString("frmRW"));
    QCOMPARE(shown.window.windowTitle(), QString("Tarnix V2"));
    // Where the desktop scales, the whole window scales as one: its size in
    // logical pixels stays, the screen's pixels per logical one grow.
    const QByteArray expectedRatio = qgetenv("TARNIX_EXPECTED_PIXEL_RATIO");
    // An unset or empty variable expects a ratio of 1.0; setting it to 2, for example, expects 2.0
    // while the logical size below stays the same.
    QCOMPARE(shown.window.devicePixelRatioF(), expectedRatio.isEmpty() ? 1.0 : expectedRatio.toDouble());
    QCOMPARE(shown.window.size(), QSize(561, 372));
    QCOMPARE(shown.window.minimumSize(), QSize(561, 372));
    // The minimum, maximum and current sizes are all equal, so the window cannot be resized.
    QCOMPARE(shown.window.maximumSize(), QSize(561, 372));
    // A few controls against the design in pixels, independent of the table.
    QCOMPARE(shown.Find("Frame3")->geometry(), QRect(288, 296, 265, 65));
    QCOMPARE(shown.Find("txtIDWG372")->geometry(), QRect(184, 32, 73, 30));
    QCOMPARE(shown.Find("cmdIDWrite")->geometry(), QRect(136, 16, 113, 33));
    QCOMPARE(shown.Find("cmdIDWrite")->parentWidget()->objectName(), QString("Frame3"));
    QCOMPARE(shown.Find<QGroupBox>("Frame1")->title(), QString());
    // findChildren searches recursively, so this counts every widget in the window, including
    // those inside frames.
    QCOMPARE(shown.window.findChildren<QWidget*>().size(), 39);
  }

  void controlFollowsTheLayout_data() {
    AddLayoutRows([](const PlacedControl& placed) { return placed.kind != ControlKind::Window; });
  }

  void controlFollowsTheLayout() {
    QFETCH(int, row);
    const PlacedControl& placed = ControlLayout()[static_cast<std::size_t>(row)];
    ShownWindow shown;
    const QWidget* control = shown.Find(Str(placed.name));
    QCOMPARE(control->metaObject()->className(), ClassOf(placed.kind));
    QCOMPARE(control->parentWidget()->objectName(), Str(placed.container));
    // Each table value is divided by 15 with integer division. For example, a left of 2040 gives x
    // = 136, and so would 2047.
    QCOMPARE(control->geometry(), QRect(placed.left / 15, placed.top / 15, placed.width / 15, placed.height / 15));
    QCOMPARE(TextOf(control), Str(placed.caption));
    if (placed.kind != ControlKind::Frame) {
      // Frames are left out of the font checks. The requested family must be MS Sans Serif, while
      // the face actually resolved may be either that face or Liberation Sans.
      QCOMPARE(control->font().families().value(0), QString("MS Sans Serif"));
      QVERIFY(QStringList({"MS Sans Serif", "Liberation Sans"}).contains(QFontInfo(control->font()).family()));
      QCOMPARE(control->font().pointSizeF(), placed.fontPoints);
      QCOMPARE(control->font().bold(), placed.bold);
    }
  }

  void captionFitsItsBox_data() {
    AddLayoutRows([](const PlacedControl& placed) { return placed.kind != ControlKind::Window && !placed.caption.empty(); });
  }

  // The face used instead of the designed one must not cut off any caption or
  // initial text.
  void captionFitsItsBox() {
    QFETCH(int, row);
    const PlacedControl& placed = ControlLayout()[static_cast<std::size_t>(row)];
    ShownWindow shown;
    const QWidget* control = shown.Find(Str(placed.name));
    const QFontMetrics metrics(control->font());
    const QRect area = TextArea(control);
    // As drawn: without the mark of the access key, which is underlined.
    const QString text = Str(ShownCaption(TextOf(control).toStdString()));
    // The text is measured in the control's own font and compared with the style's text area: its
    // advance against the area's width, and its line height against the area's height.
    QVERIFY2(metrics.horizontalAdvance(text) <= area.width(),
             qPrintable(QString("\"%1\" needs %2 px, has %3").arg(text).arg(metrics.horizontalAdvance(text)).arg(area.width())));
    QVERIFY2(metrics.height() <= area.height(),
             qPrintable(QString("\"%1\" needs %2 px high, has %3").arg(text).arg(metrics.height()).arg(area.height())));
  }

  void initialState() {
    ShownWindow shown;
    for (const WiegandFormat& format : WiegandFormats()) {
      const auto* option = shown.Find<QRadioButton>("optID" + Str(format.name));
      QCOMPARE(Str(ShownCaption(option->text().toStdString())), Str(format.name));
      // Each option's shown caption must equal its format name, and only WG26 starts checked.
      QCOMPARE(option->isChecked(), format.name == "WG26");
    }
    QVERIFY(!shown.Find<QCheckBox>("chkIDADD1")->isChecked());
    QVERIFY(!shown.Find<QCheckBox>("chkIDLOCK")->isChecked());
    for (const EntryId entry : AllEntries()) {
      const auto* edit = shown.Find<QLineEdit>(Str(EntryName(entry)));
      // QLineEdit's default maximum length is 32767, so this checks that the limit was raised to
      // int's maximum. With no validator and no input mask, the entry accepts any text.
      QCOMPARE(edit->maxLength(), std::numeric_limits<int>::max());
      QVERIFY(edit->validator() == nullptr);
      QVERIFY(edit->inputMask().isEmpty());
    }
  }

  void entriesTakeLongText() {
    ShownWindow shown;
    // Eleven characters repeated 4000 times gives 44000, more than QLineEdit's default 32767, and
    // the text must read back whole.
    const QString text = QString("1234567890 ").repeated(4000);
    shown.Find<QLineEdit>("txtIDWG27")->setText(text);
    QCOMPARE(shown.Text("txtIDWG27"), text);
  }

  void optionsFormOneExclusiveGroup() {
    ShownWindow shown;
    for (const WiegandFormat& format : WiegandFormats()) {
      shown.Click("optID" + std::string(format.name));
      for (const WiegandFormat& other : WiegandFormats()) {
        // After each click, only the option with the same index may be checked.
        QCOMPARE(shown.Find<QRadioButton>("optID" + Str(other.name))->isChecked(), other.index == format.index);
      }
    }
    const auto* group = shown.window.findChild<QButtonGroup*>();
    QVERIFY(group->exclusive());
    // A single exclusive group holds all 12 options.
    QCOMPARE(group->buttons().size(), 12);
  }

  void tabOrderRunsDownTheLeftColumnThenTheRight() {
    ShownWindow shown;
    const QStringList expected = {
        "optIDWG37", "txtIDWG371", "txtIDWG372", "optIDWG36", "txtIDWG36", "optIDWG35", "txtIDWG35",
        "optIDWG34", "txtIDWG34",  "optIDWG33",  "txtIDWG33", "optIDWG32", "txtIDWG32", "optIDWG31",
        "txtIDWG31", "optIDWG30",  "txtIDWG30",  "optIDWG29", "txtIDWG29", "optIDWG28", "txtIDWG28",
        "optIDWG27", "txtIDWG27",  "optIDWG26",  "txtIDB2",   "txtIDB1B0", "chkIDADD1", "chkIDLOCK",
        "cmdIDRead", "cmdIDWrite"};
    // Qt keeps only one option of an exclusive group as a tab stop (the arrow
    // keys move within the group), so the chain itself is compared.
    QStringList order;
    const QWidget* first = shown.Find(expected.front());
    // Qt's focus chain is circular, so the walk starts at the first expected widget and stops when
    // it comes back to it. It keeps only buttons and line edits, skipping labels and frames.
    const QWidget* widget = first;
    do {
      if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget)) {
        order << widget->objectName();
      }
      widget = widget->nextInFocusChain();
    } while (widget != first);
    QCOMPARE(order, expected);
  }
};

TARNIX_WINDOW_TEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
