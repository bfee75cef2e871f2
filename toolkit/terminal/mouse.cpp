// Mouse services. The terminal reports the mouse (input.cpp turns reports
// into pseudo-keys and events) and draws its own pointer, so showing and
// hiding the pointer and its shape are recorded only.
#include "toolkit/terminal/mouse.h"

#include "toolkit/terminal/input.h"

bool MousePresent = false;

namespace {
bool visible = false;
std::uint16_t pointerScreenMask = 0x77FF;
std::uint16_t pointerCursorMask = 0x7700;
}  // namespace

void MouseOn() {
  if (MousePresent) visible = true;
}

void MouseOff() {
  visible = false;
}

void MouseOffSaving(bool& wasOn) {
  wasOn = visible;
  MouseOff();
}

void MouseRestore(bool wasOn) {
  if (wasOn) {
    MouseOn();
  } else {
    MouseOff();
  }
}

bool MouseVisible() {
  return visible;
}

void MouseWholeScreen() {}

void SetMousePointer(std::uint16_t screenMask, std::uint16_t cursorMask) {
  pointerScreenMask = screenMask;
  pointerCursorMask = cursorMask;
}

// The text-mode pointer replaces the cell by (cell AND screen mask) XOR
// cursor mask; the shape recorded is the cursor mask.
std::uint16_t MousePointerShape() {
  return pointerCursorMask;
}

void FlushMouseEvents() {
  input::FlushMouse();
}

void WaitMouseRelease() {
  if (MousePresent) input::WaitLeftRelease();
}

bool MouseButtonDown() {
  return MousePresent && input::ButtonHeld();
}
