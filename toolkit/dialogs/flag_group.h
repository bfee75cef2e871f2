// Check-box groups: flags bound to Booleans of the program's. Each flag is
// drawn "[X] text" or "[ ] text" at its row and column inside the group
// (counted from 1 as in choice groups). Up/Left and Down/Right move between
// the flags of the focused group (wrapping); Space or "+" (CmdToggle), a
// click or the flag's "&" letter toggle a flag.
//
// Look: flags in ColorSet pair 11, the current flag of the focused group in
// pair 1, hot letters in pair 17 (on a monochrome screen derived from the
// flag's own look, field.h). The cursor stands in the current box.
#pragma once

#include <string_view>
#include <vector>

#include "toolkit/dialogs/item_group.h"

class FlagGroup : public ItemGroup {
 public:
  using Flag = Item;  // text, row and column inside the group

  FlagGroup(int row, int column, int width, int height, int itemWidth);

  void AddFlag(std::string_view text, int row, int column, bool& value);
  const std::vector<Flag>& Flags() const { return Items(); }
  // The program's Boolean a flag stands for.
  bool& ValueOf(int index) const { return *values_[static_cast<std::size_t>(index)]; }
  int Current() const { return current_; }
  void Toggle(FieldHost* dlg, int index);

  void Draw(FieldHost& dlg, bool focused) override;
  bool CursorAt(int& row, int& column) const override;
  FieldResult HandleCommand(FieldHost& dlg, CommandCode command, KeyCode key) override;

 protected:
  void Activate(FieldHost& dlg, int index) override { Toggle(&dlg, index); }

 private:
  int current_ = 0;
  std::vector<bool*> values_;  // one a flag
};
