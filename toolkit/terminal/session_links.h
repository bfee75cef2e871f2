// The links between the screen and the input side of a session, which
// neither makes itself: the input side presents the screen before it waits,
// so the screen never calls up into it. Whoever starts a session (the
// console, the virtual screen) links them and unlinks them at its end.
#pragma once

// A resize makes the screen follow the terminal's size and repaints it
// whole (so does a terminal taken back after a stop); giving the terminal
// back drops the keys typed ahead.
void LinkScreenAndInput();
void UnlinkScreenAndInput();
