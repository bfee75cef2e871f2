// Item groups (see item_group.h).
#include "toolkit/dialogs/item_group.h"

#include "toolkit/host/text_columns.h"

// Finds which item of a group a cell, a hot letter or an arrow key refers to, and leaves the
// effect to the derived class through Activate. Items keep the order in which they were added, and
// that index is what Activate receives. Byte texts answer to HasHotKey and HotKey, UTF-8 texts to
// HasHotChar and HotChar.
ItemGroup::ItemGroup(int row, int column, int width, int height, int itemWidth, int leadWidth)
    : DialogField(row, column, width, height), itemWidth_(itemWidth), leadWidth_(leadWidth) {}

void ItemGroup::AddItem(std::string_view text, int row, int column) {
  items_.push_back(Item{Cut(text, 255), row, column});
}

bool ItemGroup::Utf8() const {
  return (Options() & FieldOption::Utf8Text) != 0;
}

// A fixed item width already includes the lead columns. Otherwise they are added: "&Read only"
// with a lead of 4 is 13 wide.
int ItemGroup::ItemWidth(const Item& item) const {
  if (itemWidth_ > 0) return itemWidth_;
  const PString shown = WithoutAmpersand(item.text);
  return leadWidth_ + static_cast<int>(Utf8() ? TextColumns(shown) : shown.size());
}

int ItemGroup::PutItemText(const FieldHost& dlg, const Item& item, int row, int column,
                           std::uint8_t attr, std::uint8_t hotAttr, int width) const {
  return Utf8() ? PutHotUtf8Text(dlg, item.text, row, column, attr, hotAttr, width)
                : PutHotText(dlg, item.text, row, column, attr, hotAttr, width);
}

// Where items overlap, the one added first wins.
int ItemGroup::ItemAt(int row, int column) const {
  for (int i = 0; i < Count(); ++i) {
    const Item& item = At(i);
    const int col = ItemColumn(item);
    if (row == ItemRow(item) && column >= col && column < col + ItemWidth(item)) return i;
  }
  return -1;
}

int ItemGroup::Neighbour(int from, CommandCode command) const {
  const int n = Count();
  if (n == 0) return -1;
  switch (command) {
    case CmdLineUp:
    case CmdLeft:
      // Adding n before the subtraction keeps the operand from going negative: with 3 items, going
      // up from 0 gives 2.
      return (from + n - 1) % n;
    case CmdLineDown:
    case CmdRight:
      return (from + 1) % n;
    default:
      return -1;
  }
}

// Items may reach outside the group's own box, and their cells still belong to the group.
bool ItemGroup::Contains(int row, int column) const {
  return ItemAt(row, column) >= 0 || DialogField::Contains(row, column);
}

FieldResult ItemGroup::HandleClick(FieldHost& dlg, CommandCode command, int row, int column) {
  // Other mouse commands are taken without effect, so they do not activate the item again.
  if (command == CmdMouseSelect) {
    if (const int i = ItemAt(row, column); i >= 0) Activate(dlg, i);
  }
  return FieldResult::Handled;
}

bool ItemGroup::HasHotKey(std::uint8_t letter) const {
  if (DialogField::HasHotKey(letter)) return true;
  if (Utf8()) return false;
  for (const Item& item : items_)
    if (letter != 0 && HotLetterOf(item.text) == letter) return true;
  return false;
}

bool ItemGroup::HasHotChar(char32_t folded) const {
  if (!Utf8() || folded == 0) return false;
  for (const Item& item : items_)
    if (HotCharOf(item.text) == folded) return true;
  return false;
}

FieldResult ItemGroup::HotChar(FieldHost& dlg, char32_t folded) {
  for (int i = 0; i < Count(); ++i)
    if (HotCharOf(At(i).text) == folded) {
      Activate(dlg, i);
      break;
    }
  return FieldResult::Handled;
}

// The letter may be that of the group's prompt; if no item has it, nothing is activated.
FieldResult ItemGroup::HotKey(FieldHost& dlg, std::uint8_t letter) {
  for (int i = 0; i < Count() && !Utf8(); ++i)
    if (HotLetterOf(At(i).text) == letter) {
      Activate(dlg, i);
      break;
    }
  return FieldResult::Handled;
}
