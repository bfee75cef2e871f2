// The browser's default key table, in table order.
#include "browser/browse_key_table.h"

#include <array>

namespace {

// Ctrl with a letter, as a key-table byte.
constexpr std::uint8_t Ctl(char letter) {
  // Upper-case letters sit 64 above their control codes, so Ctl('A') is 65 - 64 = 1 and Ctl('H')
  // is 8, the Backspace code. Pass capitals only: 'a' would give 33, a printable character.
  return static_cast<std::uint8_t>(letter - '@');
}

// clang-format off
constexpr std::uint8_t kDefault[] = {
    3, 0, 0x00, CmdQuit,             // Ctrl-Break
    3, 0, 0x3B, CmdHelp,             // F1
    3, 0, 0x3D, CmdNewFile,          // F3
    3, 0, 0x41, CmdBlockBegin,       // F7
    3, 0, 0x42, CmdBlockEnd,         // F8
    3, 0, 0x47, CmdLeftEdge,         // Home
    3, 0, 0x48, CmdLineUp,           // Up
    3, 0, 0x49, CmdPageUp,           // PgUp
    3, 0, 0x4B, CmdLeft,             // Left
    3, 0, 0x4D, CmdRight,            // Right
    3, 0, 0x4F, CmdRightEdge,        // End
    3, 0, 0x50, CmdLineDown,         // Down
    3, 0, 0x51, CmdPageDown,         // PgDn
    3, 0, 0x73, CmdLeft10,           // Ctrl-Left
    3, 0, 0x74, CmdRight10,          // Ctrl-Right
    3, 0, 0x76, CmdEndOfFile,        // Ctrl-PgDn
    3, 0, 0x84, CmdTopOfFile,        // Ctrl-PgUp
    2, Ctl('A'), CmdLeft10,
    2, Ctl('C'), CmdPageDown,
    2, Ctl('D'), CmdRight,
    2, Ctl('E'), CmdLineUp,
    2, Ctl('F'), CmdRight10,
    2, Ctl('H'), CmdToggleHex,       // also Backspace
    2, Ctl('L'), CmdFindNext,
    2, Ctl('R'), CmdPageUp,
    2, Ctl('S'), CmdLeft,
    2, Ctl('W'), CmdLineUp,
    2, Ctl('X'), CmdLineDown,
    2, Ctl('Z'), CmdLineDown,
    2, 0x1B, CmdQuit,                // Esc
    3, Ctl('B'), Ctl('K'), CmdBlockEndAtBottom,
    3, Ctl('J'), Ctl('L'), CmdGotoLine,
    3, Ctl('K'), Ctl('B'), CmdBlockBegin,
    3, Ctl('K'), Ctl('H'), CmdToggleBlock,
    3, Ctl('K'), Ctl('K'), CmdBlockEnd,
    3, Ctl('K'), Ctl('N'), CmdNewFile,
    3, Ctl('K'), Ctl('P'), CmdPrintBlock,
    3, Ctl('K'), Ctl('W'), CmdWriteBlock,
    3, Ctl('K'), '0', CmdSetMarker0,
    3, Ctl('K'), '1', CmdSetMarker0 + 1,
    3, Ctl('K'), '2', CmdSetMarker0 + 2,
    3, Ctl('K'), '3', CmdSetMarker0 + 3,
    3, Ctl('Q'), Ctl('B'), CmdJumpBlockBegin,
    3, Ctl('Q'), Ctl('C'), CmdEndOfFile,
    3, Ctl('Q'), Ctl('D'), CmdRightEdge,
    3, Ctl('Q'), Ctl('F'), CmdFind,
    3, Ctl('Q'), Ctl('H'), CmdToggleSevenBit,
    3, Ctl('Q'), Ctl('K'), CmdJumpBlockEnd,
    3, Ctl('Q'), Ctl('L'), CmdToggleLineEnds,
    3, Ctl('Q'), Ctl('R'), CmdTopOfFile,
    3, Ctl('Q'), Ctl('S'), CmdLeftEdge,
    3, Ctl('Q'), Ctl('T'), CmdToggleTabs,
    3, Ctl('Q'), Ctl('U'), CmdToggleUtf8,
    3, Ctl('Q'), '0', CmdJumpMarker0,
    3, Ctl('Q'), '1', CmdJumpMarker0 + 1,
    3, Ctl('Q'), '2', CmdJumpMarker0 + 2,
    3, Ctl('Q'), '3', CmdJumpMarker0 + 3,
    3, 0, 0xEF, CmdMouseSelect,      // left button
    3, 0, 0xEE, CmdQuit,             // right button
    3, 0, 0xED, CmdHelp,             // both buttons
    0,
};
// clang-format on

}  // namespace

// Starts out default-constructed. Browser::Create calls InitBrowseCommands when Valid() is false,
// so a browser window can be made without an explicit initialisation first.
CommandSet BrowseCommands;

// The span views a constant array with static storage, so it stays usable for the whole run. It
// includes the closing 0 byte.
std::span<const std::uint8_t> DefaultBrowseKeys() {
  return kDefault;
}

KeyTable& BrowseKeyTable() {
  // A function-local static is built on the first call, so code that runs during static
  // initialisation can use it too. The room is passed along with the defaults because later
  // bindings must fit in the same table.
  static KeyTable table(kDefault, BrowseKeyTableRoom);
  return table;
}

void InitBrowseCommands() {
  CreateCommandSet(BrowseKeyTable(), BrowseKeyTableRoom, BrowseCommands);
}

void ResetBrowseCommands() {
  // Assigning into the existing object keeps its address, so references from BrowseKeyTable and
  // the table pointer of a command set still point at it. The assignment drops bindings added at
  // run time.
  BrowseKeyTable() = KeyTable(kDefault, BrowseKeyTableRoom);
  // Runs after the assignment, so that the set is built over the restored entries.
  InitBrowseCommands();
}
