// VIEW's browser window: the browser engine dressed as a full-screen window
// above VIEW's key bar, with VIEW's keys added to the engine's key table, its
// hooks answering the engine's questions with VIEW's own dialogs, and the
// loop that handles the commands the engine hands back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "toolkit/host/dos_result.h"
#include "toolkit/host/pstring.h"
#include "toolkit/windows/color_set.h"
#include "view/start_command.h"

class Browser;
class SpooledInput;
struct PromptRequest;

// VIEW's commands in the browser window (codes from 200 up end the engine's
// command loop).
inline constexpr std::uint16_t CmdViewHelp = 202;
inline constexpr std::uint16_t CmdViewHex = 219;
inline constexpr std::uint16_t CmdPrintFile = 220;
// ":" and the key after it; the next and the previous file of the list.
inline constexpr std::uint16_t CmdViewColon = 221;
inline constexpr std::uint16_t CmdViewNextFile = 222;
inline constexpr std::uint16_t CmdViewPrevFile = 223;
// The hit list of the last search (`&`, Alt-L).
inline constexpr std::uint16_t CmdViewHitList = 224;

// The key table's room in VIEW: the browser's table with VIEW's keys, the
// pager keys among them, and room to spare for the mouse bindings.
inline constexpr std::size_t ViewKeyTableRoom = 420;

// Where the file stands among the files named on the command line: its
// number, from 1, and how many there are. With fewer than two there is no
// list.
struct ListPlace {
  int index = 0;
  int count = 0;
};

// How a file's window ended.
enum class BrowseEnd : std::uint8_t {
  Closed,        // Esc, q, Enter, the close box, or an error while browsing
  NextFile,      // :n or Alt-N, and the list has a next file
  PreviousFile,  // :p or Alt-P, and the list has a file before it
  NotOpened,     // no window: no name, a terminal too small, too little memory
  OpenFailed     // the file could not be opened (the boxes said so)
};

// The window's colours: the default dialog colours with the monochrome block
// colour (pair 15) 0xF0; filled anew for each file.
extern ColorSet BrowserColors;

// Shows one file and returns when the user closes the window or moves to
// another file of the list. place: where the file stands in the list (the
// title shows "(2/3)" while it is shown). start: what the window does first.
// Where the file could not be opened, openFailure (when given) gets why, as
// the open met it (DosOk for an empty file).
// spool: an input spooled as it arrives, shown under fileName (which then
// names no file: "(standard input)", or the FIFO or device read).
BrowseEnd BrowseFile(const PString& fileName, ListPlace place = {}, const StartCommand& start = {},
                     DosResult* openFailure = nullptr, const SpooledInput* spool = nullptr);

// Runs the engine's command loop until the window is closed and handles the
// commands it hands back; then erases and disposes of the window. fileName is
// the name BrowseFile was given (printed by Ctrl-P, also after F3).
BrowseEnd BrowseLoop(Browser& browser, const PString& fileName);

// The hooks.
// The frame's title (busy notice or file name), the line number and the key
// bar.
void ShowViewStatus(Browser& browser);
// The busy notice, with how far the work has come (percent 0..100; below 0:
// the notice alone).
PString BusyText(int percent);
// The search text prompt of CmdFind is answered by the search dialog ("/"
// opens it searching forward, "?" backward), the go-to question by the
// go-to dialog; every other prompt takes its preset unchanged.
bool AnswerTextPrompt(Browser& browser, const PromptRequest& request, PString& answer);
// F3 and the block's output file: the file dialog, and for an output file
// that exists the " Caution! " question.
bool AnswerFileNamePrompt(Browser& browser, const PromptRequest& request, PString& answer);
// The window's error procedure: one box (ShowProcessError, process_error.h)
// for every error the engine reports.
void ReportBrowseError(int sourceCode, int& code, const PString& message);

// The key hints of the key bar, with the switch characters 1 round the key
// names.
PString KeyBarHints();
// The hints of the key bar while ":" waits for its second key.
PString ColonHints();
// The browsed file's name and extension as the key bar shows them: cut with a
// final "~" where they would push a key hint off the screen.
PString KeyBarName(const PString& fileName);
// Writes the key bar into the last screen row: a blank, the name in the
// highlight attribute as plain text (no byte of it switches colours), then
// the hints, then blanks.
void WriteKeyBar(const PString& fileName);

// The file dialog wants this much free memory.
inline constexpr std::int32_t FileDialogMemory = 70000;
