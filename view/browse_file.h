// VIEW's browser window: the browser engine dressed as a full-screen window
// above VIEW's key bar, with VIEW's keys added to the engine's key table, its
// hooks answering the engine's questions with VIEW's own dialogs, and the
// loop that handles the commands the engine hands back.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/host/pstring.h"
#include "toolkit/windows/color_set.h"

class Browser;
struct PromptRequest;

// VIEW's commands in the browser window (codes from 200 up end the engine's
// command loop).
inline constexpr std::uint16_t CmdViewHelp = 202;
inline constexpr std::uint16_t CmdViewHex = 219;
inline constexpr std::uint16_t CmdPrintFile = 220;

// The window's colours: the default dialog colours with the monochrome block
// colour (pair 15) 0xF0; filled anew for each file.
extern ColorSet BrowserColors;

// Shows one file and returns when the user closes the window.
void BrowseFile(const PString& fileName);

// Runs the engine's command loop until the window is closed and handles the
// commands it hands back; then erases and disposes of the window. fileName is
// the name BrowseFile was given (printed by Ctrl-P, also after F3).
void BrowseLoop(Browser& browser, const PString& fileName);

// The hooks.
// The frame's title (busy notice or file name), the line number and the key
// bar.
void ShowViewStatus(Browser& browser);
// The busy notice, with how far the work has come (percent 0..100; below 0:
// the notice alone).
PString BusyText(int percent);
// The search text prompt of CmdFind is answered by the search dialog; every
// other prompt takes its preset unchanged.
bool AnswerTextPrompt(Browser& browser, const PromptRequest& request, PString& answer);
// F3 and the block's output file: the file dialog, and for an output file
// that exists the " Caution! " question.
bool AnswerFileNamePrompt(Browser& browser, const PromptRequest& request, PString& answer);
// The window's error procedure: one box for every error the engine reports.
void ReportBrowseError(int sourceCode, int& code, const PString& message);
// That box: VIEW's one report of an operation that failed.
void ShowProcessError();

// The key hints of the key bar, with the switch characters 1 round the key
// names.
PString KeyBarHints();
// The browsed file's name and extension as the key bar shows them: cut with a
// final "~" where they would push a key hint off the screen.
PString KeyBarName(const PString& fileName);
// Writes the key bar into the last screen row: a blank, the name in the
// highlight attribute as plain text (no byte of it switches colours), then
// the hints, then blanks.
void WriteKeyBar(const PString& fileName);

// The file dialog wants this much free memory.
inline constexpr std::int32_t FileDialogMemory = 70000;
