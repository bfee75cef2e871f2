// Whether a window fits the terminal's rows, and the notice kept for
// standard error when not even the box that says so fits.
//
// The programs lay their screen out on 80 columns whatever the terminal's
// width (a narrower terminal cuts the screen), so it is the rows that make
// a window fail: one placed where its program places it must fit between
// the first and the last screen row. The box that tells the user is in
// too_small.h; this part needs no window, so the message box itself can
// keep the notice when it cannot open.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "toolkit/windows/window.h"

// The program as its messages name it ("VIEW", "LAUNCHER").
void SetProgramTitle(std::string_view title);
// The program's title as set (at first "The program").
const std::string& ProgramTitle();

// The fewest screen rows on which the window fits that place(rows) puts on
// a screen of that many rows (its outer rectangle, frame included); 0 when
// no height up to 255 rows will do (a window too wide, say).
int RowsToFit(const std::function<Rect(int rows)>& place);
// The outer rectangle of a framed window with this inner one.
inline Rect WithFrame(const Rect& inner) {
  return Rect{inner.left - 1, inner.top - 1, inner.right + 1, inner.bottom + 1};
}

// The screen rows to decide on: a change of the terminal's size that has
// not been followed yet (it came while the program was busy) is followed
// first, so the decision and its message take the terminal's size of now.
int PresentScreenRows();

// "the terminal is too small (80x12); VIEW needs at least 80x22": the
// terminal's columns and the screen's rows that were decided on, and the
// rows needed.
std::string TooSmallText(int rowsNeeded);
// The size a decision took, as its messages name it: the terminal's columns
// and the screen's rows, which the decision compared ("80x12").
std::string DecidedSizeText();
// "80x12": columns and rows.
std::string TerminalSizeText(int columns, int rows);

// Keeps the notice for standard error without trying a box (the message box
// itself cannot open). Of several, the one with the largest need is kept.
void NoteTerminalTooSmall(int rowsNeeded);

// The notice kept (TooSmallText), empty when there is none; taken once.
std::string TakeTooSmallNotice();
