// Key tables: the byte form in which the programs keep their key bindings.
//
// A table is a run of entries followed by a 0 byte:
//   n            entry length after this byte: number of key bytes + 1
//   n - 1 bytes  the key sequence: a character code, or 0 followed by the scan
//                code for an extended key; two keys in a row for a two-key
//                sequence (Ctrl-K Ctrl-B is 0x0B 0x02)
//   command      0..255
// A length byte of 0 ends the table; the bytes after it are 0 and leave room
// for bindings added at run time. The table never grows past its capacity:
// a binding that does not fit is refused and nothing is overwritten.
//
// A key code (scan code high, character low) is stored as its character alone
// when the character is not 0 (Enter and Ctrl-M both become 13), else as 0 and
// its scan code (F1 is 0 0x3B, Ctrl-Break 0 0, the left mouse button 0 0xEF).
//
// Several command sets may read one table (command_set.h); a binding added
// through any of them reaches all. The tables of the programs are module data
// for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "toolkit/terminal/keyboard.h"
#include "toolkit/windows/commands.h"

// The bytes of one key in a table: 1 (a character) or 2 (0 and the scan code).
int KeyBytes(KeyCode key, std::uint8_t out[2]);

class KeyTable {
 public:
  enum class Match { None, Prefix, Full };

  // An empty table (just the end byte) with room for `capacity` bytes.
  explicit KeyTable(std::size_t capacity = 1);
  // A copy of the bytes of a table as written in the source (the end byte may
  // be left out); the capacity is at least what the bytes need.
  KeyTable(std::span<const std::uint8_t> bytes, std::size_t capacity);
  KeyTable(std::initializer_list<std::uint8_t> bytes, std::size_t capacity)
      : KeyTable(std::span<const std::uint8_t>(bytes.begin(), bytes.size()), capacity) {}

  std::size_t Capacity() const { return bytes_.size(); }
  // Bytes in use, the end byte included.
  std::size_t UsedBytes() const;
  std::size_t FreeBytes() const { return Capacity() - UsedBytes(); }
  int EntryCount() const;
  // The whole table, the free room after the end byte included.
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  // Enlarges the table to at least `capacity` bytes (never shrinks it).
  void EnsureCapacity(std::size_t capacity);

  // Gives the sequence (one or two keys) the command: an entry with the same
  // key bytes gets its command replaced, else a new entry is appended before
  // the end byte. False (table unchanged) when the command is above 255, the
  // key count is not 1 or 2, or the new entry does not fit.
  bool Bind(CommandCode command, int keyCount, KeyCode key1, KeyCode key2 = 0);
  // Appends a sequence given as key bytes (for building default tables).
  bool BindBytes(std::span<const std::uint8_t> keyBytes, std::uint8_t command);

  // Looks up a sequence given as key bytes: Full when an entry has exactly
  // these bytes (the first such entry; `command` set), Prefix when some entry
  // starts with them and is longer, else None. Full wins over Prefix.
  Match Lookup(std::span<const std::uint8_t> keyBytes, std::uint8_t& command) const;
  // The command bound to a sequence of key codes; false when unbound.
  bool CommandOf(int keyCount, KeyCode key1, KeyCode key2, std::uint8_t& command) const;

 private:
  // Offset of the entry with these key bytes, or -1.
  long Find(std::span<const std::uint8_t> keyBytes) const;
  std::vector<std::uint8_t> bytes_;
};

// The dialogs' shared key table: module data for the run, built with the
// dialog bindings on first use, with room for 220 bytes of additions:
//   Enter 3; Esc, Ctrl-Break, right button 4; left button 6; ^R, ^Q^L 7;
//   Home, ^Q^S 8; End, ^Q^D 9; Left, ^S 10; Right, ^D 11; Up, ^E 12;
//   Down, ^X 13; ^Left, ^A 16; ^Right, ^F 17; PgUp 18; PgDn 19;
//   BkSp, ^BkSp 24; Del, ^G 25; ^End, ^Q^Y 26; ^Home 27; ^Y 28; ^T 29;
//   Ins, ^V 30; F1, both buttons 31; Tab 32; Shift-Tab 33; Space, "+" 119;
//   ^P 2.
// Bindings added at run time stay in it for the rest of the run.
KeyTable& DialogKeyTable();
// Puts the shared table back to its start state (program start; tests).
void ResetDialogKeyTable();
// Gives the scrolling keys (Home, End, Up, Down, PgUp, PgDn, Space, Esc and
// the held-button repeat), which a scrolling window may bind to commands of
// its own, their start bindings again. Bindings stay in the shared table,
// so a dialog whose fields move with these keys (lists, entry fields) binds
// them before it runs. F1 is no scrolling key: the meaning a text dialog
// gave it (ending the run with 31) stays until a dialog binds F1 again.
void RestoreDialogKeys();
inline constexpr std::size_t DialogKeyTableRoom = 220;
