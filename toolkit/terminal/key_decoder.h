// Terminal bytes to PC key codes and mouse reports: a pure state machine.
// Bytes may come in any pieces; Feed keeps an incomplete sequence until the
// next piece, and Expire (called when no byte followed within the Esc delay)
// settles what is left: a lone ESC is the Esc key. See key_decoder.cpp for
// the table of sequences.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/terminal/key_codes.h"

// How long a lone ESC waits for the rest of a sequence unless ESCDELAY says
// otherwise: the figure terminal editors use, long enough that an arrow key
// split by a slow link (ESC, a pause, "[B") stays an arrow.
inline constexpr int DefaultEscDelayMs = 100;

// A mouse report in terminal coordinates (1-based).
struct MouseReport {
  enum class Action : std::uint8_t { Press, Release, Motion, WheelUp, WheelDown };
  Action action = Action::Press;
  int button = 0;  // 0 left, 1 middle, 2 right, 3 none (motion / X10 release)
  int row = 1;
  int column = 1;
  bool operator==(const MouseReport&) const = default;
};

struct DecodedInput {
  bool isMouse = false;
  KeyCode key = 0;
  MouseReport mouse;
  char32_t ch = 0;  // a typed character beyond ASCII (its key: CP437 byte or TypedCharKey)
};

class KeyDecoder {
 public:
  void Feed(std::string_view bytes, std::vector<DecodedInput>& out);
  // True while an incomplete sequence waits for more bytes.
  bool Pending() const { return !pending_.empty(); }
  // No more bytes came in time: settles the pending bytes.
  void Expire(std::vector<DecodedInput>& out);
  void Reset() {
    pending_.clear();
    discarding_ = false;
  }

 private:
  std::string pending_;
  bool discarding_ = false;  // inside an overlong sequence
};

// What the decoder makes of one ASCII byte: coming alone (ESC aside, which
// waits for more), and after an ESC (Alt with it). NoKey when the byte gives
// no key. The key helpers (keyboard.h) look their codes up here.
inline constexpr KeyCode NoKey = 0xFFFF;
KeyCode SingleByteKey(std::uint8_t b);
KeyCode AltByteKey(std::uint8_t b);

// Every key code the decoder can produce (for the fuzz test and documentation).
bool IsDecodedKey(KeyCode key);
