// LAUNCHER's menu configuration file: a title line, then one entry a line,
// each of up to three quoted fields (key, label, second line). Lines end at
// CR LF, CR or LF; lines of blanks and tabs only, and comments (";" as the
// first character after blanks and tabs), are skipped. CP437 or UTF-8 (its
// texts then kept as UTF-8, Utf8).
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/host/dos_result.h"
#include "toolkit/host/pstring.h"

inline constexpr int MaxMenuEntries = 50;
inline constexpr int MenuTextWidth = 40;  // title, labels and second lines

struct MenuEntry {
  std::uint8_t Key = 0;  // first character of field 1, upper-cased
  PString Label;         // field 2, at most 40 characters ("&" marks the hot key)
  PString SecondLine;    // field 3, at most 40 characters; empty when absent
  bool operator==(const MenuEntry&) const = default;
};

struct MenuTable {
  bool Utf8 = false;              // title, labels and second lines are UTF-8
  std::uint8_t EntryCount = 0;    // 0 to 50
  std::uint8_t DisplayLines = 0;  // 1 per entry, 2 for an entry with a second line
  PString Title;                  // at most 40 characters
  std::array<MenuEntry, MaxMenuEntries> Entries{};

  // Entries are numbered from 1, as the menu's exit code counts them.
  MenuEntry& Entry(int number) { return Entries[number - 1]; }
  const MenuEntry& Entry(int number) const { return Entries[number - 1]; }
  bool operator==(const MenuTable&) const = default;
};

// The menu read at start-up (all zero before reading).
extern MenuTable Menu;

// Fills Menu from the file. False when the file is missing or opening,
// reading or closing it failed; Menu is then all zero.
bool ReadMenuConfig(const PString& fileName);
// The same, with the failure (DosOk on success): why the file could not be
// read, in the system's words (DosResult::Text).
bool ReadMenuConfig(const PString& fileName, DosResult& failure);

// Removes the next field from the front of line and returns it.
PString NextConfigField(PString& line);
