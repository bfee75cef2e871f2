// Mouse services (no-ops without a mouse). Presses arrive through the key
// stream as pseudo-keys; the event queue keeps presses and releases so that
// WaitMouseRelease works. A held button gives MouseRepeatKey every
// MouseRepeatTicks ticks of 55 ms after a first delay.
#pragma once

#include <cstdint>

#include "toolkit/terminal/key_codes.h"
#include "toolkit/terminal/mouse_state.h"

extern bool MousePresent;

void MouseOn();
void MouseOff();
void MouseOffSaving(bool& wasOn);
void MouseRestore(bool wasOn);
bool MouseVisible();
void MouseWholeScreen();
// The terminal draws its own pointer: the shape is recorded only.
void SetMousePointer(std::uint16_t screenMask, std::uint16_t cursorMask);
std::uint16_t MousePointerShape();
void FlushMouseEvents();
// Until the left button's release is queued (then taken).
void WaitMouseRelease();
// A button is held down now.
bool MouseButtonDown();
