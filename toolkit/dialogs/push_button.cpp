// Push buttons (see push_button.h).
#include "toolkit/dialogs/push_button.h"

#include "toolkit/dialogs/field_host.h"
#include "toolkit/terminal/text.h"

// Draws a one-row button with a shadow and turns a press into the end of the dialog run. Accept or
// toggle commands, a selecting click and the caption's hot letter all lead to Press, which leaves
// the button's command in the dialog.
PushButton::PushButton(std::string_view caption, int row, int column, int width,
                       CommandCode command, bool isDefault)
    : DialogField(row, column, width, 1),
      caption_(Cut(caption, 255)),
      command_(command),
      default_(isDefault) {}

FieldResult PushButton::Press(FieldHost& dlg) {
  // The command is stored before End is returned, as End promises that the last command is set.
  dlg.SetLastCommand(command_);
  return FieldResult::End;
}

void PushButton::Draw(FieldHost& dlg, bool focused) {
  // The order decides: disabled beats focused, and focused beats default.
  const std::size_t pair = DisplayOnly() ? ButtonColor::Disabled
                           : focused     ? ButtonColor::Focused
                           : default_    ? ButtonColor::Default
                                         : ButtonColor::Normal;
  const std::uint8_t attr = dlg.ButtonAttr(pair);
  const std::uint8_t hot = DisplayOnly() ? attr : dlg.ButtonAttr(ButtonColor::HotLetter);
  const int w = Width();
  dlg.PutInner(RepeatChar(' ', w), Row(), Column(), attr);
  const int len = static_cast<int>(WithoutAmpersand(caption_).size());
  // Centres the caption, an odd spare column going to the right: "&OK" in width 10 starts 4
  // columns in and may use 6.
  const int start = len >= w ? Column() : Column() + (w - len) / 2;
  PutHotText(dlg, caption_, Row(), start, attr, hot, Column() + w - start);
  const std::uint8_t shadow = dlg.ButtonAttr(ButtonColor::Shadow);
  // The shadow lies one column right of the button and on the row below, outside the cells that
  // Contains accepts.
  dlg.PutInner("\xDC", Row(), Column() + w, shadow);
  dlg.PutInner(RepeatChar(0xDF, w), Row() + 1, Column() + 1, shadow);
}

FieldResult PushButton::HandleCommand(FieldHost& dlg, CommandCode command, KeyCode) {
  if (command == CmdAccept || command == CmdToggle) return Press(dlg);
  return FieldResult::NotMine;
}

bool PushButton::Contains(int row, int column) const {
  return row == Row() && column >= Column() && column < Column() + Width();
}

FieldResult PushButton::HandleClick(FieldHost& dlg, CommandCode command, int, int) {
  return command == CmdMouseSelect ? Press(dlg) : FieldResult::Handled;
}

// The hot letter comes from the caption, not from the prompt as in the base class.
bool PushButton::HasHotKey(std::uint8_t letter) const {
  return letter != 0 && HotLetterOf(caption_) == letter;
}

FieldResult PushButton::HotKey(FieldHost& dlg, std::uint8_t) {
  return Press(dlg);
}
