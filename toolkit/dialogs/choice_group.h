// Choice groups: one of several choices is marked; the group writes the
// marked choice's value into a byte of the program's.
//
// - When the group is added, a byte matching no choice marks the first
//   choice (and the byte becomes its value); the same when a choice is added
//   while no choice matches.
// - Up and Left mark the previous choice (from the first to the last), Down
//   and Right the next one (from the last to the first); the byte follows.
// - A choice's "&" letter (Alt anywhere; alone while the group or a button
//   has the focus) or a click on it marks it.
// Choices stand at rows and columns counted inside the group from 1 (group
// row 1 is the group's field row); they may stand on any row, also below
// the group's height.
//
// Look: choices in ColorSet pair 11, the marked one in pair 1 while the group
// has the focus and in pair 22 otherwise, hot letters in pair 17 (on a
// monochrome screen derived from the choice's own look, field.h); each
// choice is drawn over the group's item width (its text length when the item
// width is 0). The cursor stands on the marked choice.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "toolkit/dialogs/item_group.h"

class ChoiceGroup : public ItemGroup {
 public:
  using Choice = Item;  // text, row and column inside the group

  ChoiceGroup(int row, int column, int width, int height, int itemWidth, std::uint8_t& value);

  void AddChoice(std::string_view text, int row, int column, std::uint8_t value);
  const std::vector<Choice>& Choices() const { return Items(); }
  // The value a choice gives the program's byte.
  std::uint8_t ValueOf(int index) const { return values_[static_cast<std::size_t>(index)]; }
  // The index of the marked choice; -1 without choices.
  int Marked() const;
  void Mark(FieldHost* dlg, int index);

  void Draw(FieldHost& dlg, bool focused) override;
  bool CursorAt(int& row, int& column) const override;
  FieldResult HandleCommand(FieldHost& dlg, CommandCode command, KeyCode key) override;

 protected:
  void Activate(FieldHost& dlg, int index) override { Mark(&dlg, index); }

 private:
  std::uint8_t* value_;
  std::vector<std::uint8_t> values_;  // one a choice
};
