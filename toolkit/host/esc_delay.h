// ESCDELAY: how long, in milliseconds, a lone ESC waits for the rest of a
// key's sequence, read from the environment as curses programs read it.
#pragma once

#include <optional>

// The longest wait taken: beyond it Esc would seem not to work at all.
inline constexpr int MaxEscDelayMs = 10000;

// A whole number of milliseconds from 0 to MaxEscDelayMs, in decimal digits
// only; nothing for an unset (null) or empty value or anything else, so the
// default stays.
std::optional<int> EscDelayFrom(const char* value);
std::optional<int> EscDelayFromEnvironment();
