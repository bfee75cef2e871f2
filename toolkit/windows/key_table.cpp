// Key tables: the byte form of key bindings (format in key_table.h).
// Lookups walk the table from the start; tables are a few hundred bytes.
#include "toolkit/windows/key_table.h"

#include <algorithm>
#include <cstring>

#include "toolkit/terminal/mouse.h"

// Returns how many bytes of `out` it filled, so callers can place a second key right behind the
// first. A key with a character loses its scan code: 0x0E7F becomes the single byte 0x7F, while
// 0x4400 becomes 0 0x44.
int KeyBytes(KeyCode key, std::uint8_t out[2]) {
  const std::uint8_t ch = static_cast<std::uint8_t>(key & 0xFF);
  if (ch != 0) {
    out[0] = ch;
    return 1;
  }
  out[0] = 0;
  out[1] = static_cast<std::uint8_t>(key >> 8);
  return 2;
}

namespace {

// Offset of the end byte; entries that would run past the table end it too.
std::size_t EndOffset(const std::vector<std::uint8_t>& b) {
  std::size_t i = 0;
  while (i < b.size() && b[i] != 0) {
    // The entry covers offsets i to i + n, the command last, so i + n must be a valid index: a 3
    // at offset 5 of an 8-byte table would reach offset 8.
    const std::size_t n = b[i];
    if (i + n >= b.size()) break;  // a broken entry: treat it as the end
    i += n + 1;
  }
  // Without an end byte the walk can arrive at the size itself; the clamp keeps the result a valid
  // index.
  return std::min(i, b.size() == 0 ? 0 : b.size() - 1);
}

}  // namespace

// One byte at least, even for capacity 0, as the end byte must exist.
KeyTable::KeyTable(std::size_t capacity) : bytes_(std::max<std::size_t>(capacity, 1), 0) {}

KeyTable::KeyTable(std::span<const std::uint8_t> bytes, std::size_t capacity) {
  // Copy whole entries up to the end byte (or the end of the bytes given).
  std::size_t i = 0;
  while (i < bytes.size() && bytes[i] != 0 && i + bytes[i] < bytes.size()) i += bytes[i] + 1;
  // i + 1 counts the end byte, which the zero fill supplies: the three bytes 2 0x1B 4 with
  // capacity 1 make a table of 4 bytes.
  bytes_.assign(std::max(capacity, i + 1), 0);
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(i), bytes_.begin());
}

std::size_t KeyTable::UsedBytes() const {
  return EndOffset(bytes_) + 1;
}

int KeyTable::EntryCount() const {
  int count = 0;
  const std::size_t end = EndOffset(bytes_);
  for (std::size_t i = 0; i < end; i += bytes_[i] + 1) ++count;
  return count;
}

void KeyTable::EnsureCapacity(std::size_t capacity) {
  // The added bytes are 0 and lie behind the end byte, so the entries keep their offsets.
  if (capacity > bytes_.size()) bytes_.resize(capacity, 0);
}

// Compares the length first, so a mere prefix of a longer entry does not match. The result is the
// offset of the length byte, from which callers reach the command.
long KeyTable::Find(std::span<const std::uint8_t> keyBytes) const {
  const std::size_t end = EndOffset(bytes_);
  for (std::size_t i = 0; i < end; i += bytes_[i] + 1) {
    const std::size_t keys = bytes_[i] - 1u;
    if (bytes_[i] == 0) break;
    if (keys == keyBytes.size() &&
        std::equal(keyBytes.begin(), keyBytes.end(), bytes_.begin() + i + 1))
      return static_cast<long>(i);
  }
  return -1;
}

KeyTable::Match KeyTable::Lookup(std::span<const std::uint8_t> keyBytes,
                                 std::uint8_t& command) const {
  // Without this an empty sequence would pass as a prefix of the first entry.
  if (keyBytes.empty()) return Match::None;
  const long at = Find(keyBytes);
  if (at >= 0) {
    // The length byte counts the keys and the command, so adding it to the entry's offset lands on
    // the command: for 3 0 0x3B 31 at offset 0 that is offset 3.
    command = bytes_[at + bytes_[at]];
    return Match::Full;
  }
  const std::size_t end = EndOffset(bytes_);
  // Reached only when no entry matched exactly, which is how Full wins over Prefix.
  for (std::size_t i = 0; i < end; i += bytes_[i] + 1) {
    const std::size_t keys = bytes_[i] - 1u;
    if (keys > keyBytes.size() &&
        std::equal(keyBytes.begin(), keyBytes.end(), bytes_.begin() + i + 1))
      return Match::Prefix;
  }
  return Match::None;
}

bool KeyTable::CommandOf(int keyCount, KeyCode key1, KeyCode key2, std::uint8_t& command) const {
  if (keyCount < 1 || keyCount > 2) return false;
  // Two keys of at most two bytes each.
  std::uint8_t keys[4];
  int n = KeyBytes(key1, keys);
  if (keyCount == 2) n += KeyBytes(key2, keys + n);
  const long at = Find(std::span<const std::uint8_t>(keys, static_cast<std::size_t>(n)));
  if (at < 0) return false;
  command = bytes_[at + bytes_[at]];
  return true;
}

bool KeyTable::BindBytes(std::span<const std::uint8_t> keyBytes, std::uint8_t command) {
  // The length byte holds the number of key bytes plus 1, so the longest sequence accepted stores
  // 254.
  if (keyBytes.empty() || keyBytes.size() > 253) return false;
  const long at = Find(keyBytes);
  if (at >= 0) {
    bytes_[at + bytes_[at]] = command;
    return true;
  }
  const std::size_t end = EndOffset(bytes_);
  const std::size_t need = keyBytes.size() + 2;      // length byte, keys, command
  // With capacity 8 and two one-character entries, end is 6 and a third needs 3: 6 + 3 + 1 = 10 is
  // refused before a byte is written.
  if (end + need + 1 > bytes_.size()) return false;  // the end byte must still fit
  bytes_[end] = static_cast<std::uint8_t>(keyBytes.size() + 1);
  std::copy(keyBytes.begin(), keyBytes.end(), bytes_.begin() + end + 1);
  bytes_[end + 1 + keyBytes.size()] = command;
  bytes_[end + need] = 0;
  return true;
}

bool KeyTable::Bind(CommandCode command, int keyCount, KeyCode key1, KeyCode key2) {
  // The command is checked before the cast below, which would turn 256 into 0.
  if (command > 255 || keyCount < 1 || keyCount > 2) return false;
  std::uint8_t keys[4];
  int n = KeyBytes(key1, keys);
  if (keyCount == 2) n += KeyBytes(key2, keys + n);
  return BindBytes(std::span<const std::uint8_t>(keys, static_cast<std::size_t>(n)),
                   static_cast<std::uint8_t>(command));
}

namespace {

constexpr KeyCode Ch(std::uint8_t c) {
  return c;
}

void FillDialogTable(KeyTable& t) {
  struct One {
    KeyCode key;
    CommandCode command;
  };
  static const One ones[] = {
      {KeyEnter, CmdAccept},
      {KeyEsc, CmdQuit},
      {KeyCtrlBreak, CmdQuit},
      {MouseRightKey, CmdQuit},
      {MouseLeftKey, CmdMouseSelect},
      {KeyCtrlR, CmdRestore},
      {KeyHome, CmdLeftEdge},
      {KeyEnd, CmdRightEdge},
      {KeyLeft, CmdLeft},
      {KeyCtrlS, CmdLeft},
      {KeyRight, CmdRight},
      {KeyCtrlD, CmdRight},
      {KeyUp, CmdLineUp},
      {KeyCtrlE, CmdLineUp},
      {KeyDown, CmdLineDown},
      {KeyCtrlX, CmdLineDown},
      {KeyCtrlLeft, CmdLeft10},
      {KeyCtrlA, CmdLeft10},
      {KeyCtrlRight, CmdRight10},
      {KeyCtrlF, CmdRight10},
      {KeyPgUp, CmdPageUp},
      {KeyPgDn, CmdPageDown},
      {KeyBackspace, CmdDeleteLeft},
      {KeyCtrlBackspace, CmdDeleteLeft},
      {KeyDel, CmdDeleteChar},
      {KeyCtrlG, CmdDeleteChar},
      {KeyCtrlEnd, CmdDeleteToEnd},
      {KeyCtrlHome, CmdDeleteToStart},
      {KeyCtrlY, CmdDeleteLine},
      {KeyCtrlT, CmdDeleteWord},
      {KeyIns, CmdInsertToggle},
      {KeyCtrlV, CmdInsertToggle},
      {KeyF1, CmdHelp},
      {MouseBothKey, CmdHelp},
      {KeyTab, CmdNextField},
      {KeyShiftTab, CmdPrevField},
      {KeySpace, CmdToggle},
      {Ch('+'), CmdToggle},
      {KeyCtrlP, CmdCtrlChar},
  };
  // Ctrl-Q gets no binding of its own here: an entry for it alone would make Lookup answer Full at
  // the first key and hide the pairs.
  for (const One& o : ones) t.Bind(o.command, 1, o.key);
  // The Ctrl-Q pairs.
  t.Bind(CmdRestore, 2, KeyCtrlQ, KeyCtrlL);
  // Ctrl-S, Ctrl-D and Ctrl-Y are also bound singly; the pairs stay apart from those entries
  // because they begin with Ctrl-Q.
  t.Bind(CmdLeftEdge, 2, KeyCtrlQ, KeyCtrlS);
  t.Bind(CmdRightEdge, 2, KeyCtrlQ, KeyCtrlD);
  t.Bind(CmdDeleteToEnd, 2, KeyCtrlQ, KeyCtrlY);
}

KeyTable MakeDialogTable() {
  // The results of Bind are not looked at, so the room must suffice: 39 single keys of at most 4
  // bytes, 4 pairs of at most 6 and the end byte make 181.
  KeyTable t(512);
  FillDialogTable(t);
  // The copy drops the spare room of the 512 bytes, so FreeBytes starts at exactly
  // DialogKeyTableRoom.
  KeyTable sized(std::span<const std::uint8_t>(t.Bytes().data(), t.UsedBytes()),
                 t.UsedBytes() + DialogKeyTableRoom);
  return sized;
}

KeyTable& DialogTableStorage() {
  static KeyTable table = MakeDialogTable();
  return table;
}

}  // namespace

KeyTable& DialogKeyTable() {
  return DialogTableStorage();
}

void ResetDialogKeyTable() {
  // Assigns into the same object, so references from DialogKeyTable stay valid and see the start
  // bindings; pointers into the old bytes do not survive.
  DialogTableStorage() = MakeDialogTable();
}

void RestoreDialogKeys() {
  static const KeyCode keys[] = {KeyHome, KeyEnd,   KeyUp,  KeyDown,       KeyPgUp,
                                 KeyPgDn, KeySpace, KeyEsc, MouseRepeatKey};
  // A separate table, never bound to after it is built, so changes to the shared one cannot alter
  // what is restored.
  static const KeyTable start = MakeDialogTable();
  KeyTable& table = DialogKeyTable();
  for (KeyCode key : keys) {
    std::uint8_t command = 0;
    if (start.CommandOf(1, key, 0, command)) {
      // Replaces the command in place when the key still has its entry, so repeated calls use up
      // no more room.
      table.Bind(command, 1, key);
    } else if (key == MouseRepeatKey) {
      table.Bind(CmdMouseRepeat, 1, key);  // bound by every command set made with a mouse
    }
  }
}
