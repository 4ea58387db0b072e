#include "write_command.h"

#include <ranges>

#include "identity_already_issued.h"
#include "operator_messages.h"

namespace tarnix {

namespace {

// WG37 down to WG27 are asked in turn; WG26 is what is left, so it is never
// asked and also stands when no option is selected.
const WiegandFormat& ChosenFormat(const WindowControls& controls) {
  const auto& formats = WiegandFormats();
  for (const WiegandFormat& format : formats | std::views::drop(1) | std::views::reverse) {
    if (controls.IsSelected(format.index)) return format;
  }
  return formats.front();
}

WriteRequest RequestFrom(const WindowControls& controls) {
  WriteRequest request;
  request.lock = controls.IsTicked(CheckBoxId::chkIDLOCK);
  const WiegandFormat& format = ChosenFormat(controls);
  request.format = format.index;
  for (const FormatField& field : format.fields()) request.texts.push_back(controls.EntryText(field.entry));
  request.advance = controls.IsTicked(CheckBoxId::chkIDADD1);
  return request;
}

// A number issued before is written again only when the operator says so.
CardWriting WriteOrAsk(CardDesk& desk, WindowControls& controls, WriteRequest request) {
  try {
    return WriteCard(desk, request);
  } catch (const IdentityAlreadyIssued& issued) {
    if (!controls.Ask(ReissueQuestion(issued))) throw;
  }
  request.reissue = true;
  return WriteCard(desk, request);
}

}  // namespace

void RunWriteCommand(CardDesk& desk, WindowControls& controls) {
  CardWriting writing;
  try {
    writing = WriteOrAsk(desk, controls, RequestFrom(controls));
  } catch (const IdentityAlreadyIssued&) {
    return;  // the operator said no; the question said nothing was written
  }
  if (writing.next) controls.SetEntryText(writing.next->entry, writing.next->text);
  for (const OperatorMessage& message : MessagesAfter(writing)) controls.ShowMessage(message);
}

}  // namespace tarnix
