// Command codes of the toolkit: what a key table maps key sequences to and
// what a window or dialog ends with. 1..135 are the toolkit's own, the codes
// of the layers above live with them, 200 and up belong to the programs.
#pragma once

#include <cstdint>

using CommandCode = std::uint16_t;

// 0: no command (an unbound key that is not a character, an unmatched
// two-key sequence).
inline constexpr CommandCode CmdNone = 0;
inline constexpr CommandCode CmdChar = 1;            // a character; the key is kept by the set
inline constexpr CommandCode CmdCtrlChar = 2;        // ^P: the next key is taken literally
inline constexpr CommandCode CmdAccept = 3;          // Enter
inline constexpr CommandCode CmdQuit = 4;            // Esc, ^Break, right click
inline constexpr CommandCode CmdError = 5;           // set by a window after a fatal error
inline constexpr CommandCode CmdMouseSelect = 6;     // left click
inline constexpr CommandCode CmdRestore = 7;         // ^R, ^Q^L
inline constexpr CommandCode CmdLeftEdge = 8;        // Home, ^Q^S
inline constexpr CommandCode CmdRightEdge = 9;       // End, ^Q^D
inline constexpr CommandCode CmdLeft = 10;           // Left, ^S
inline constexpr CommandCode CmdRight = 11;          // Right, ^D
inline constexpr CommandCode CmdLineUp = 12;         // Up, ^E
inline constexpr CommandCode CmdLineDown = 13;       // Down, ^X
inline constexpr CommandCode CmdLeft10 = 16;         // ^Left, ^A (a word left in entry fields)
inline constexpr CommandCode CmdRight10 = 17;        // ^Right, ^F (a word right in entry fields)
inline constexpr CommandCode CmdPageUp = 18;         // PgUp
inline constexpr CommandCode CmdPageDown = 19;       // PgDn
inline constexpr CommandCode CmdDeleteLeft = 24;     // BkSp, ^BkSp
inline constexpr CommandCode CmdDeleteChar = 25;     // Del, ^G
inline constexpr CommandCode CmdDeleteToEnd = 26;    // ^End, ^Q^Y
inline constexpr CommandCode CmdDeleteToStart = 27;  // ^Home
inline constexpr CommandCode CmdDeleteLine = 28;     // ^Y
inline constexpr CommandCode CmdDeleteWord = 29;     // ^T
inline constexpr CommandCode CmdInsertToggle = 30;   // Ins, ^V
inline constexpr CommandCode CmdHelp = 31;           // F1, both buttons
inline constexpr CommandCode CmdNextField = 32;      // Tab
inline constexpr CommandCode CmdPrevField = 33;      // Shift-Tab
// Ends a dialog like Esc; the text dialogs of the library stop on it too.
inline constexpr CommandCode CmdClose = 47;
inline constexpr CommandCode CmdToggle = 119;       // Space, "+"
inline constexpr CommandCode CmdMouseEvent = 134;   // $E800: motion with a button held
inline constexpr CommandCode CmdMouseRepeat = 135;  // $E700: a held button repeats

// Codes from here up end every dialog run and every command loop.
inline constexpr CommandCode CmdFirstUser = 200;
