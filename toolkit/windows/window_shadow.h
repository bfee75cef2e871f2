// A window's shadow: two columns right of its frame and one row below it,
// offset by one row and two columns, drawn as the characters under it in
// the shadow attribute, from the screen saved under the window, so that
// drawing a window again never darkens it twice. It is cut at the screen's
// edges and at the window's move limits: what lies beyond them (a key bar, a
// status line) is not the window's to darken.
#pragma once

#include <cstdint>

#include "toolkit/windows/rect.h"
#include "toolkit/windows/window_save_under.h"

// The frame and the shadow together.
Rect WithShadow(const Rect& outer);
// The cell lies in the shadow of the frame outer, inside the limits.
bool InShadow(const Rect& outer, const Rect& limits, int row, int column);
// Draws the shadow of the frame outer over the cells saved under it.
void DrawShadow(const Rect& outer, const SavedScreen& under, std::uint8_t attr);
