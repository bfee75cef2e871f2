/*
 * Turns a typed answer into a kind and a number by its last or first character, and a percentage
 * into a position; an answer that fits no form or range leaves the default Invalid target.
 */
#include "browser/goto_answer.h"

#include <algorithm>

#include "toolkit/terminal/text.h"

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

GotoTarget ReadGotoAnswer(std::string_view answer) {
  answer = Trimmed(answer);
  GotoTarget t;
  std::int64_t n = 0;
  if (!answer.empty() && answer.back() == '%') {
    answer.remove_suffix(1);
    if (TextToLong64(answer, n) && n >= 0 && n <= 100) t = {GotoTarget::Kind::Percent, n};
  } else if (!answer.empty() && answer.front() == '@') {
    answer.remove_prefix(1);
    if (TextToLong64(answer, n) && n >= 0) t = {GotoTarget::Kind::Offset, n};
  } else if (TextToLong64(answer, n) && n >= 1) {
    t = {GotoTarget::Kind::Line, n};
  }
  return t;
}

std::int64_t PercentPosition(std::int64_t lastPos, int percent) {
  if (lastPos <= 0) return 0;
  percent = std::clamp(percent, 0, 100);
  // Dividing first keeps lastPos * percent from overflowing, and the remainder restores what that
  // drops: 999 at 50 gives 9 * 50 + 99 * 50 / 100 = 499.
  return lastPos / 100 * percent + lastPos % 100 * percent / 100;
}
