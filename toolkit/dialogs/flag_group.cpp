// Check-box groups (see flag_group.h).
#include "toolkit/dialogs/flag_group.h"

#include "toolkit/dialogs/field_host.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/text.h"

namespace {

// Draws and toggles a group of check boxes whose states live in the program's own Booleans. Adding
// a flag stores its text in the base group and a pointer to its Boolean here, at the same index.
// Clicks and hot letters arrive through the base group's Activate and keys through HandleCommand,
// and both end in Toggle.
constexpr int BoxWidth = 4;  // "[X] " before the text

}  // namespace

FlagGroup::FlagGroup(int row, int column, int width, int height, int itemWidth)
    : ItemGroup(row, column, width, height, itemWidth, BoxWidth) {}

// The address of value is kept, so the Boolean must outlive the group.
void FlagGroup::AddFlag(std::string_view text, int row, int column, bool& value) {
  AddItem(text, row, column);
  values_.push_back(&value);
}

void FlagGroup::Toggle(FieldHost*, int index) {
  if (index < 0 || index >= Count()) return;
  // The toggled flag also becomes the current one, so the cursor follows a click or a hot letter.
  current_ = index;
  bool& v = ValueOf(index);
  v = !v;
}

void FlagGroup::Draw(FieldHost& dlg, bool focused) {
  DrawPrompt(dlg, focused);
  for (int i = 0; i < Count(); ++i) {
    const Flag& f = At(i);
    const int row = ItemRow(f), col = ItemColumn(f);
    const bool cur = focused && i == current_;
    const std::uint8_t attr = dlg.Attr(cur ? DialogColor::MarkedFocused : DialogColor::Items);
    const int w = ItemWidth(f);
    // Blanks the full item width first, then writes the box and text over it; a width of 12 leaves
    // 8 columns for the text.
    dlg.PutInner(RepeatChar(' ', w), row, col, attr);
    dlg.PutInner(ValueOf(i) ? "[X]" : "[ ]", row, col, attr);
    const std::uint8_t hot = cur && IsColorScreen() ? attr : HotLetterAttr(dlg, attr);
    PutItemText(dlg, f, row, col + BoxWidth, attr, hot, w - BoxWidth);
  }
}

bool FlagGroup::CursorAt(int& row, int& column) const {
  // An empty group has no item at current_, so this test must come before At.
  if (Count() == 0) return false;
  const Flag& f = At(current_);
  row = ItemRow(f);
  column = ItemColumn(f) + 1;  // inside the box
  return true;
}

// Up/Left and Down/Right move between the flags; Space or "+" toggles the
// current one.
FieldResult FlagGroup::HandleCommand(FieldHost& dlg, CommandCode command, KeyCode) {
  if (Count() == 0) return FieldResult::NotMine;
  if (command == CmdToggle) {
    Toggle(&dlg, current_);
    return FieldResult::Handled;
  }
  const int next = Neighbour(current_, command);
  if (next < 0) return FieldResult::NotMine;
  current_ = next;
  return FieldResult::Handled;
}
