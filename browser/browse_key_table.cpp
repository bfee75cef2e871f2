// The browser's default key table, in table order: the bindings by their
// key names, turned into the table's bytes when the program is compiled.
#include "browser/browse_key_table.h"

#include <array>
#include <cstddef>

#include "toolkit/terminal/key_codes.h"
#include "toolkit/terminal/mouse.h"

namespace {

// One binding: a key, or a sequence of two, and its command.
struct Binding {
  constexpr Binding(KeyCode key, CommandCode c) : keys(1), first(key), command(c) {}
  constexpr Binding(KeyCode key1, KeyCode key2, CommandCode c)
      : keys(2), first(key1), second(key2), command(c) {}
  // Decides whether second counts; its default 0 can't mark an absent key, since KeyByteCount
  // sizes a 0 key at two bytes.
  int keys;
  KeyCode first;
  KeyCode second = 0;
  CommandCode command;
};

// A character key by its character alone, as the table stores it.
constexpr KeyCode Char(char c) {
  // Going through uint8_t keeps a char above 0x7F from being sign-extended into the byte that
  // holds scan codes; '0' gives 0x30.
  return static_cast<KeyCode>(static_cast<std::uint8_t>(c));
}

// The keys that start the sequences (Ctrl-B, Ctrl-J, Ctrl-K, Ctrl-Q) have no binding of their own
// here; one would share its first byte with theirs. Marker commands are formed by adding the
// digit, so their codes must be consecutive.
constexpr Binding DefaultBindings[] = {
    {KeyCtrlBreak, CmdQuit},
    {KeyF1, CmdHelp},
    {KeyF3, CmdNewFile},
    {KeyF7, CmdBlockBegin},
    {KeyF8, CmdBlockEnd},
    {KeyHome, CmdLeftEdge},
    {KeyUp, CmdLineUp},
    {KeyPgUp, CmdPageUp},
    {KeyLeft, CmdLeft},
    {KeyRight, CmdRight},
    {KeyEnd, CmdRightEdge},
    {KeyDown, CmdLineDown},
    {KeyPgDn, CmdPageDown},
    {KeyCtrlLeft, CmdLeft10},
    {KeyCtrlRight, CmdRight10},
    {KeyCtrlPgDn, CmdEndOfFile},
    {KeyCtrlPgUp, CmdTopOfFile},
    {KeyCtrlA, CmdLeft10},
    {KeyCtrlC, CmdPageDown},
    {KeyCtrlD, CmdRight},
    {KeyCtrlE, CmdLineUp},
    {KeyCtrlF, CmdRight10},
    {KeyCtrlH, CmdToggleHex},  // also Backspace
    {KeyCtrlL, CmdFindNext},
    {KeyCtrlR, CmdPageUp},
    {KeyCtrlS, CmdLeft},
    {KeyCtrlW, CmdLineUp},
    {KeyCtrlX, CmdLineDown},
    {KeyCtrlZ, CmdLineDown},
    {KeyEsc, CmdQuit},
    {KeyCtrlB, KeyCtrlK, CmdBlockEndAtBottom},
    {KeyCtrlJ, KeyCtrlL, CmdGotoLine},
    {KeyCtrlK, KeyCtrlB, CmdBlockBegin},
    {KeyCtrlK, KeyCtrlH, CmdToggleBlock},
    {KeyCtrlK, KeyCtrlK, CmdBlockEnd},
    {KeyCtrlK, KeyCtrlN, CmdNewFile},
    {KeyCtrlK, KeyCtrlP, CmdPrintBlock},
    {KeyCtrlK, KeyCtrlW, CmdWriteBlock},
    {KeyCtrlK, Char('0'), CmdSetMarker0},
    {KeyCtrlK, Char('1'), CmdSetMarker0 + 1},
    {KeyCtrlK, Char('2'), CmdSetMarker0 + 2},
    {KeyCtrlK, Char('3'), CmdSetMarker0 + 3},
    {KeyCtrlQ, KeyCtrlB, CmdJumpBlockBegin},
    {KeyCtrlQ, KeyCtrlC, CmdEndOfFile},
    {KeyCtrlQ, KeyCtrlD, CmdRightEdge},
    {KeyCtrlQ, KeyCtrlF, CmdFind},
    {KeyCtrlQ, KeyCtrlH, CmdToggleSevenBit},
    {KeyCtrlQ, KeyCtrlK, CmdJumpBlockEnd},
    {KeyCtrlQ, KeyCtrlL, CmdToggleLineEnds},
    {KeyCtrlQ, KeyCtrlR, CmdTopOfFile},
    {KeyCtrlQ, KeyCtrlS, CmdLeftEdge},
    {KeyCtrlQ, KeyCtrlT, CmdToggleTabs},
    {KeyCtrlQ, KeyCtrlU, CmdToggleUtf8},
    {KeyCtrlQ, Char('0'), CmdJumpMarker0},
    {KeyCtrlQ, Char('1'), CmdJumpMarker0 + 1},
    {KeyCtrlQ, Char('2'), CmdJumpMarker0 + 2},
    {KeyCtrlQ, Char('3'), CmdJumpMarker0 + 3},
    {MouseLeftKey, CmdMouseSelect},
    {MouseRightKey, CmdQuit},
    {MouseBothKey, CmdHelp},
};

// The table's byte form of the bindings (key_table.h): a key is its
// character, or 0 and its scan code when the character is 0.
constexpr std::size_t KeyByteCount(KeyCode key) {
  return (key & 0xFF) != 0 ? 1 : 2;
}

constexpr std::size_t EntryBytes(const Binding& b) {
  // The 2 covers the length byte and the command byte: a lone character key takes 3 bytes, a pair
  // of character keys 4, as does one scan-code key.
  return 2 + KeyByteCount(b.first) + (b.keys == 2 ? KeyByteCount(b.second) : 0);
}

constexpr std::size_t TableBytes() {
  std::size_t n = 1;  // the end byte
  // 47 entries of 4 bytes and 13 of 3, plus the end byte, make 228.
  for (const Binding& b : DefaultBindings) n += EntryBytes(b);
  return n;
}

// Must write exactly the bytes that EntryBytes counted: an index past the array stops the build,
// as this runs at compile time, but too few would leave extra zeros at the end.
constexpr std::array<std::uint8_t, TableBytes()> MakeDefaultTable() {
  std::array<std::uint8_t, TableBytes()> bytes{};
  std::size_t at = 0;
  const auto put = [&](KeyCode key) {
    if ((key & 0xFF) != 0) {
      bytes[at++] = static_cast<std::uint8_t>(key & 0xFF);
    } else {
      bytes[at++] = 0;
      bytes[at++] = static_cast<std::uint8_t>(key >> 8);
    }
  };
  for (const Binding& b : DefaultBindings) {
    // The length leaves out its own byte: Ctrl-K Ctrl-B becomes 3, 0x0B, 0x02, command. It is at
    // least 2, so it never looks like the end byte 0.
    bytes[at++] = static_cast<std::uint8_t>(EntryBytes(b) - 1);
    put(b.first);
    if (b.keys == 2) put(b.second);
    // A command code above 255 would lose its high bits here without an error.
    bytes[at++] = static_cast<std::uint8_t>(b.command);
  }
  bytes[at] = 0;
  return bytes;
}

constexpr std::array<std::uint8_t, TableBytes()> kDefault = MakeDefaultTable();

}  // namespace

CommandSet BrowseCommands;

std::span<const std::uint8_t> DefaultBrowseKeys() {
  return kDefault;
}

KeyTable& BrowseKeyTable() {
  // Built on the first call, so static initializers elsewhere can use it in any order.
  static KeyTable table(kDefault, BrowseKeyTableRoom);
  return table;
}

void InitBrowseCommands() {
  CreateCommandSet(BrowseKeyTable(), BrowseKeyTableRoom, BrowseCommands);
}

void ResetBrowseCommands() {
  // Assigns into the existing table, so references to it stay valid, but bindings added at run
  // time are lost. The command set is rebuilt only after this, over the restored entries.
  BrowseKeyTable() = KeyTable(kDefault, BrowseKeyTableRoom);
  InitBrowseCommands();
}
