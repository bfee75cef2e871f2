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

// Where the stream's input comes from: the terminal, unless test support
// installs a source of its own (toolkit/terminal/testing/scripted_input.h).
// Each call is one round of reading; a source puts what it reads into the
// stream with the producers below.
class Source {
 public:
  virtual ~Source() = default;
  // The stream was reset, or the program begins to wait for a key.
  virtual void ResetIdle() {}
  // The program waits: until input comes or the stream's next deadline
  // (NextDeadline) passes.
  virtual void Wait() = 0;
  // A look without waiting, from a polling loop.
  virtual void Poll() = 0;
  // A look without waiting while the program waits for a device.
  virtual void LookWhileDeviceWaits() = 0;
  // A look without waiting during long work, which takes no resize.
  virtual void LookDuringWork() = 0;
  // The program waits at most ms for input (a pause that a key may end);
  // this one sleeps the time, then looks as a polling loop does.
  virtual void WaitAtMost(int ms);
};

// nullptr: the terminal.
void SetSource(Source* source);

// Producers.
void PushKey(KeyCode key);
// A typed character with its key (its CP437 byte, or TypedCharKey).
void PushTypedChar(KeyCode key, char32_t ch);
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

// For sources. NextDeadline: the clock value the stream waits until (a lone
// ESC settles, a held button repeats; -1: forever). TakeResize: a resize of
// the current terminal that waits is taken (the resize hook runs). An
// incomplete sequence waits for more bytes until SequenceDeadline (-1:
// none); SettleSequence settles it at once.
std::int64_t NextDeadline();
void TakeResize();
bool SequencePending();
std::int64_t SequenceDeadline();
void SettleSequence();

}  // namespace input

namespace input {

// Consumers (keyboard.cpp, mouse.cpp).
bool KeyWaiting();  // polls without waiting
// Waits at most ms for a key, sleeping in one wait for the terminal rather
// than in slices; true when a key is ready (it stays queued).
bool KeyWithin(int ms);
// The character typed with the key read last; 0 when it came with none.
char32_t TypedOfLastKey();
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
