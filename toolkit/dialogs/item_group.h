// Item groups: the common part of choice groups (choice_group.h) and
// check-box groups (flag_group.h). A group holds items, each a text with its
// "&" letter at a row and column inside the group (counted from 1: group row
// 1 is the group's field row); each kind keeps its items' values beside them
// (a choice's byte, a flag's Boolean), in the items' order.
//
// The group owns what both kinds do alike: where an item stands and how wide
// it is (the group's item width, else its text plus the columns before it),
// which item a cell belongs to, the items' hot letters, and the wrap-round of
// Up/Left and Down/Right. What activating an item does (a click or its "&"
// letter) is the one thing each kind defines: a choice is marked, a flag
// toggled.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "toolkit/dialogs/field.h"
#include "toolkit/windows/commands.h"

class ItemGroup : public DialogField {
 public:
  struct Item {
    PString text;
    int row = 1, column = 1;  // inside the group
  };

  const std::vector<Item>& Items() const { return items_; }

  bool TakesLetters() const override { return true; }
  bool Contains(int row, int column) const override;
  FieldResult HandleClick(FieldHost& dlg, CommandCode command, int row, int column) override;
  bool HasHotKey(std::uint8_t letter) const override;
  FieldResult HotKey(FieldHost& dlg, std::uint8_t letter) override;
  bool HasHotChar(char32_t folded) const override;
  FieldResult HotChar(FieldHost& dlg, char32_t folded) override;

 protected:
  // leadWidth: the columns an item takes before its text (a check box).
  ItemGroup(int row, int column, int width, int height, int itemWidth, int leadWidth);

  // A click on an item or its hot letter; index is a valid item.
  virtual void Activate(FieldHost& dlg, int index) = 0;

  void AddItem(std::string_view text, int row, int column);
  int Count() const { return static_cast<int>(items_.size()); }
  const Item& At(int index) const { return items_[static_cast<std::size_t>(index)]; }
  // An item's first cell in dialog coordinates, and its width on the screen.
  int ItemRow(const Item& item) const { return Row() + item.row - 1; }
  int ItemColumn(const Item& item) const { return Column() + item.column - 1; }
  int ItemWidth(const Item& item) const;
  // FieldOption::Utf8Text: the items' texts are UTF-8, placed by their
  // columns, their hot letters any letter (HotCharOf).
  bool Utf8() const;
  // Draws an item's text with its hot letter (PutHotText or PutHotUtf8Text).
  int PutItemText(const FieldHost& dlg, const Item& item, int row, int column, std::uint8_t attr,
                  std::uint8_t hotAttr, int width) const;
  // The item over a dialog cell; -1 for none.
  int ItemAt(int row, int column) const;
  // The item that Up or Left (the one before) or Down or Right (the one
  // after) lead to from `from`, wrapping round; -1 for any other command and
  // in a group without items.
  int Neighbour(int from, CommandCode command) const;

 private:
  int itemWidth_, leadWidth_;
  std::vector<Item> items_;
};
