// Telling the user that the terminal is too small for a window.
//
// The programs lay their screen out on 80 columns whatever the terminal's
// width (a narrower terminal cuts the screen), so it is the rows that make
// a window fail: one placed where its program places it must fit between
// the first and the last screen row. Where it does not, the user is told in
// a short message box how large the terminal is and what it needs; where
// not even that box fits, the same is kept as a notice that the program
// writes on standard error once it has given the terminal back.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "toolkit/windows/window.h"

// The program as its messages name it ("VIEW", "LAUNCHER").
void SetProgramTitle(std::string_view title);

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

// False when the screen has rowsNeeded rows (or rowsNeeded is 0). Else the
// user is told, in the box or (where the box does not fit) by the notice,
// and the answer is true: the window is not to be opened. False after the
// box too, when the terminal was made tall enough while it was up; the
// caller then places its window on the screen as it is now.
bool TerminalTooSmall(int rowsNeeded);

// Keeps the notice for standard error without trying a box (the message box
// itself cannot open). Of several, the one with the largest need is kept.
void NoteTerminalTooSmall(int rowsNeeded);

// The notice kept (TooSmallText), empty when there is none; taken once.
std::string TakeTooSmallNotice();
