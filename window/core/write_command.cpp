#include "write_command.h"

#include <algorithm>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "number_advance.h"
#include "reader_library_error.h"
#include "reader_status_error.h"
#include "write_block.h"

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

EncodedWrite EncodeTypedNumber(const WindowControls& controls, const WiegandFormat& format, bool lock) {
  std::vector<std::string> texts;
  for (const FormatField& field : format.fields()) texts.push_back(controls.EntryText(field.entry));
  const std::vector<std::string_view> views(texts.begin(), texts.end());
  return EncodeWriteBlock(format.index, lock, views);
}

}  // namespace

void RunWriteCommand(Reader& reader, WindowControls& controls) {
  HeadBuffer block{};
  BodyBuffer scratch{};
  const bool lock = controls.IsTicked(CheckBoxId::chkIDLOCK);
  const WiegandFormat& format = ChosenFormat(controls);

  const EncodedWrite encoded = EncodeTypedNumber(controls, format, lock);
  std::ranges::copy(encoded.block.Bytes(), block.begin());

  const std::int16_t status =
      reader.MF_Write(protocol::kWriteMode, protocol::kWriteBlocks, protocol::kWriteAddress, block, scratch);
  if (status != protocol::kStatusDone) {
    controls.ShowMessage(CardNotWritten(status));
    return;
  }

  // The card already holds the number: a failed beep must say so, or the
  // number may be issued twice. The beep's status itself is not examined.
  try {
    reader.ControlBuzzer(protocol::kBuzzerFirst, protocol::kBuzzerSecond, scratch);
  } catch (const ReaderLibraryError& error) {
    controls.ShowMessage(CardWrittenNumberNotAdvanced(error, controls.IsTicked(CheckBoxId::chkIDADD1)));
    return;
  } catch (const ReaderStatusError& error) {
    controls.ShowMessage(CardWrittenNumberNotAdvanced(error, controls.IsTicked(CheckBoxId::chkIDADD1)));
    return;
  }

  if (controls.IsTicked(CheckBoxId::chkIDADD1)) {
    const EntryText next = AdvanceNumber(format.index, encoded.keptValue);
    controls.SetEntryText(next.entry, next.text);
  }
}

}  // namespace tarnix
