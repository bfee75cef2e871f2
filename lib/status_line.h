// The screen's status line: a text in the last screen row, padded with blanks
// to the screen's width, with attribute switches inside it.
#pragma once

#include <cstdint>

#include "toolkit/host/pstring.h"

// The status line written last and the one before it (empty at start).
extern PString CurrentStatusLine;
extern PString PreviousStatusLine;

// The attributes of a status line: entry 0 normal, entries 1..3 selected by
// the switch characters 1, 2 and 3 (the same switch again back to entry 0).
inline constexpr std::uint8_t StatusColorAttrs[4] = {0x30, 0x3E, 0x31, 0x3A};
inline constexpr std::uint8_t StatusMonoAttrs[4] = {0x70, 0x0F, 0x07, 0x07};

// Writes text into the last screen row, padded with blanks up to the screen
// width; the switch characters take no column.
void WriteStatusLine(const PString& text);
// Writes the current status line again into the last screen row (after the
// screen changed height); the two lines kept stay as they are.
void RedrawStatusLine();
