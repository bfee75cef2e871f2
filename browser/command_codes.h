// The browser's command codes: what its key table maps keys to and what
// Process executes. The codes it shares with the toolkit (CmdQuit 4,
// CmdError 5, CmdMouseSelect 6, the movements 8..19, CmdHelp 31, the mouse
// events 134 and 135) are the toolkit's (toolkit/commands.h); codes from 200
// up end Process and belong to the application.
#pragma once

#include "toolkit/windows/commands.h"

inline constexpr CommandCode CmdTopOfFile = 22;
inline constexpr CommandCode CmdEndOfFile = 23;
inline constexpr CommandCode CmdSetMarker0 = 60;  // .. 69: SetMarker(code - 60)
inline constexpr CommandCode CmdSetMarker9 = 69;
inline constexpr CommandCode CmdJumpMarker0 = 70;  // .. 79: JumpToMarker(code - 70)
inline constexpr CommandCode CmdJumpMarker9 = 79;
inline constexpr CommandCode CmdBlockBegin = 81;
inline constexpr CommandCode CmdBlockEnd = 82;
inline constexpr CommandCode CmdBlockEndAtBottom = 83;
inline constexpr CommandCode CmdToggleBlock = 84;
inline constexpr CommandCode CmdWriteBlock = 86;
inline constexpr CommandCode CmdJumpBlockBegin = 98;
inline constexpr CommandCode CmdJumpBlockEnd = 99;
inline constexpr CommandCode CmdGotoLine = 100;
inline constexpr CommandCode CmdFind = 103;
// The last search again, the other way round (a pager's N).
inline constexpr CommandCode CmdFindReverse = 104;
inline constexpr CommandCode CmdFindNext = 105;
inline constexpr CommandCode CmdToggleHex = 106;
inline constexpr CommandCode CmdToggleTabs = 107;
inline constexpr CommandCode CmdToggleLineEnds = 110;
inline constexpr CommandCode CmdToggleSevenBit = 111;
inline constexpr CommandCode CmdNewFile = 112;
inline constexpr CommandCode CmdToggleUtf8 = 117;
inline constexpr CommandCode CmdPrintBlock = 118;
// A pager's number before a command: a digit key adds its digit to the
// count, which the next command takes and every other command forgets.
inline constexpr CommandCode CmdCountDigit = 120;
inline constexpr CommandCode CmdCountTop = 121;      // the counted line, else the top
inline constexpr CommandCode CmdCountEnd = 122;      // the counted line, else the end
inline constexpr CommandCode CmdCountPercent = 123;  // the counted percent (none: 0)
// Follow mode: the view stays at the end of a file that grows (Follow).
inline constexpr CommandCode CmdFollow = 124;
// A formatter's markup shown, or the bytes (LineModel::ToggleMarkup).
inline constexpr CommandCode CmdToggleMarkup = 125;
// Every hit of the last search in the rows shown, drawn or not.
inline constexpr CommandCode CmdToggleHits = 126;
