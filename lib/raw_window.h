// RawWindow: the shared look of the programs' windows. A dialog window with
// the bordered frame (double lines top and bottom, single at the sides), a
// centred title, a shadow, a close box "[ ]" with "■" at the top left, the top
// frame line as move handle and the growing effect; a plain window framed in
// double lines all round for notices. Each window keeps its own copy of the
// colour sets it is given.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/dialogs/dialog.h"
#include "toolkit/windows/color_set.h"
#include "toolkit/windows/command_set.h"
#include "toolkit/windows/window.h"

// Window options of the two styles.
inline constexpr std::uint32_t RawDialogOptions = 0x000B;
inline constexpr std::uint32_t RawFrameOptions = 0x0003;

// Hot-spot codes of the frame as the programs test them.
inline constexpr std::uint8_t RawMoveSpot = 7;
inline constexpr std::uint8_t RawCloseSpot = 10;

// Builds a dialog window on the inner corners (x1, y1)-(x2, y2); it is drawn
// when it is processed or drawn. False when the window cannot be created
// (nothing is shown, no message is given).
bool OpenRawWindow(int x1, int y1, int x2, int y2, std::string_view title, Dialog& win, ColorSet c,
                   ButtonColorSet b);
// OpenRawWindow plus a command set of its own over the shared dialog key
// table, with the dialogs' mouse cursor.
bool OpenRawDialog(int x1, int y1, int x2, int y2, std::string_view title, Dialog& win,
                   CommandSet& cmds, ColorSet c, ButtonColorSet b);
// A plain window framed in double lines on the outer corners given, drawn at
// once. On failure: the error beep and a German line on the plain text output;
// the window stays unopened.
void OpenRawFrame(Window& win, int x1, int y1, int x2, int y2, std::string_view title, ColorSet c);
// The close box on the top frame line (two columns right of the top-left
// corner): "[ ]" in pair 2, "■" in its middle in pair 3, and a hot spot with
// code spot over the three columns.
void AddCloseBox(Window& frame, std::uint8_t spot, const ColorSet& c);
// The mouse cursor inside a dialog, from pair 30 of c (only with a mouse).
void SetMouseCursorColors(CommandSet& cmds, const ColorSet& c);
