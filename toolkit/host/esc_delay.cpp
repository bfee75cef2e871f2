// ESCDELAY from the environment. A value that is not a plain number of
// milliseconds within range is ignored rather than guessed at: a typo must
// not make Esc slow or arrow keys fall apart.
#include "toolkit/host/esc_delay.h"

#include <cstdlib>

std::optional<int> EscDelayFrom(const char* value) {
  if (value == nullptr || *value == '\0') return std::nullopt;
  int ms = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return std::nullopt;
    ms = ms * 10 + (*p - '0');
    if (ms > MaxEscDelayMs) return std::nullopt;
  }
  return ms;
}

std::optional<int> EscDelayFromEnvironment() {
  return EscDelayFrom(std::getenv("ESCDELAY"));
}
