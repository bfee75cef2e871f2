// The toolkit's input stream (inner interface of keyboard, mouse and the
// virtual screen; programs use keyboard.h and mouse.h).
//
// Everything the programs read comes through one ordered stream: keys, and
// mouse items that carry a position and the buttons held after them. Mouse
// items that yield no key (a release, a motion without a button) only update
// MouseRow/MouseColumn and the buttons when the reader reaches them, so the
// position always belongs to the key just read.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/terminal/key_codes.h"
#include "toolkit/terminal/key_decoder.h"

namespace input {

// Scripted input (the virtual screen): Deliver puts the next scripted thing
// into the stream, as if the user acted while the program waited. deadlineMs
// is the clock value the caller waits until (-1: forever). Returns false when
// the script is empty (after its idle hook ran).
class Script {
 public:
  virtual ~Script() = default;
  virtual bool Deliver(std::int64_t deadlineMs) = 0;
  // The program waits for more than the script holds; must not return.
  [[noreturn]] virtual void Exhausted() = 0;
};

void SetScript(Script* script);

// Producers.
void PushKey(KeyCode key);
void FeedBytes(std::string_view bytes);
// A mouse report in terminal coordinates (the centring offset is taken off).
void Mouse(const MouseReport& report);
// A mouse report in screen coordinates (row 1..ScreenRows, column 1..80).
void MouseOnScreen(const MouseReport& report);

// How long a lone ESC waits for the rest of a sequence, in milliseconds
// (DefaultEscDelayMs until set; Reset sets it back).
void SetEscDelay(int ms);
int EscDelay();

// Throws away everything: queues, decoder, buttons, the Esc delay (start,
// end, tests).
void Reset();
// Drops keys typed ahead (the terminal's and the stream's).
void DropTypeAhead();
// Called when the terminal's size changed or what it showed was lost, before
// the read goes on (the session repaints the screen); nullptr: nothing.
void SetResizeHook(void (*hook)());

}  // namespace input

namespace input {

// Consumers (keyboard.cpp, mouse.cpp).
bool KeyWaiting();  // polls without waiting
KeyCode WaitKey();  // waits (the caller presented the screen)
bool ButtonHeld();  // polls, then tells whether a button is held
// While the program waits for a device: one look at the input (what the
// terminal has, without waiting; with a script, its next item, as in any
// wait). Every key that came, and any typed ahead, is taken and dropped;
// true when Esc was among them. Never throws.
bool EscWhileWaiting();
// While the program works without waiting (a long walk): one look at the
// input, what the terminal has, without waiting and without taking a resize
// (the screen is not laid out again in the middle of the work); with a
// script, its next item, and an empty script ends nothing. When an Esc is
// queued, it and everything before it are taken (keys dropped, mouse items
// keeping only their position and buttons): true. Otherwise every key stays
// queued for the program's next read.
bool EscTypedAhead();
void WaitLeftRelease();  // until the left button's release is queued, then takes it
void FlushMouse();       // drops queued button events and mouse pseudo-keys

}  // namespace input
