#include "browser/pattern_literal.h"

#include <cstddef>
#include <cstdint>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsAlnum(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class LiteralReader {
 public:
  LiteralReader(std::string_view p, bool ignoreCase, bool utf8)
      : p_(p), ignoreCase_(ignoreCase), utf8_(utf8) {}

  std::string Run() {
    if (p_.substr(0, 2) == "(*") return {};
    while (i_ < p_.size()) {
      if (!Item()) return {};
    }
    EndRun();
    return best_;
  }

 private:
  // Minimum repeats of a quantifier at i_ (consumed), or -1 when none follows.
  int Quantifier() {
    if (i_ >= p_.size()) return -1;
    int min = -1;
    const char c = p_[i_];
    if (c == '*' || c == '?') {
      min = 0;
      ++i_;
    } else if (c == '+') {
      min = 1;
      ++i_;
    } else if (c == '{') {
      // {n}, {n,} or {n,m}; anything else is a plain brace.
      std::size_t j = i_ + 1;
      int n = 0;
      const std::size_t digits = j;
      while (j < p_.size() && IsDigit(p_[j]) && n < 100000) n = n * 10 + (p_[j++] - '0');
      if (j == digits) return -1;
      if (j < p_.size() && p_[j] == ',') {
        ++j;
        while (j < p_.size() && IsDigit(p_[j])) ++j;
      }
      if (j >= p_.size() || p_[j] != '}') return -1;
      i_ = j + 1;
      min = n;
    } else {
      return -1;
    }
    if (i_ < p_.size() && (p_[i_] == '?' || p_[i_] == '+')) ++i_;  // lazy, possessive
    return min;
  }

  // One character of text (its bytes) joins the run, then its quantifier.
  void Literal(std::string_view bytes) {
    const int min = Quantifier();
    if (min == 0) {
      EndRun();
      return;
    }
    if (!Foldable(bytes)) {
      EndRun();
      return;
    }
    run_ += bytes;
    if (min > 0) EndRun();
  }

  // Whether the byte search finds every form of the character the engine
  // matches: exactly, or by ASCII case.
  bool Foldable(std::string_view bytes) const {
    if (!ignoreCase_) return true;
    const auto b = static_cast<std::uint8_t>(bytes[0]);
    if (b >= 0x80) return !utf8_;
    if (!utf8_) return true;
    const char lower = static_cast<char>(b | 0x20);
    return lower != 'k' && lower != 's';
  }

  // Any other item: ends the run, with its quantifier.
  void Other() {
    EndRun();
    Quantifier();
  }

  // The longer run; of equal ones the one with more letters (blanks, digits
  // and punctuation fill text more), else the first.
  void EndRun() {
    if (run_.size() > best_.size() ||
        (run_.size() == best_.size() && Letters(run_) > Letters(best_)))
      best_ = run_;
    run_.clear();
  }
  static int Letters(const std::string& s) {
    int n = 0;
    for (char c : s) n += (IsAlnum(c) && !IsDigit(c)) || static_cast<std::uint8_t>(c) >= 0x80;
    return n;
  }

  // Skips a class from its '[' to past its ']'.
  void SkipClass() {
    ++i_;
    if (i_ < p_.size() && p_[i_] == '^') ++i_;
    if (i_ < p_.size() && p_[i_] == ']') ++i_;
    while (i_ < p_.size() && p_[i_] != ']') {
      if (p_[i_] == '\\') {
        i_ += 2;
      } else if (p_[i_] == '[' && i_ + 1 < p_.size() && p_[i_ + 1] == ':') {
        const std::size_t end = p_.find(":]", i_ + 2);
        i_ = end == std::string_view::npos ? i_ + 1 : end + 2;
      } else {
        ++i_;
      }
    }
    ++i_;
  }

  // Skips a group from its '(' to past its ')'; false at a top-level option
  // setting or verb, which change how the rest reads.
  bool SkipGroup() {
    if (p_.substr(i_, 2) == "(*") return false;
    if (p_.substr(i_, 2) == "(?") {
      const char k = i_ + 2 < p_.size() ? p_[i_ + 2] : ')';
      if (k == '^' || k == '-' || (k >= 'a' && k <= 'z' && k != 'P')) {
        // (?i) (?-x) (?s:...) and the like; (?| and (?P< are groups.
        std::size_t j = i_ + 2;
        while (j < p_.size() && (p_[j] == '-' || p_[j] == '^' || (p_[j] >= 'a' && p_[j] <= 'z')))
          ++j;
        if (j < p_.size() && (p_[j] == ')' || p_[j] == ':')) return false;
      }
    }
    int depth = 0;
    while (i_ < p_.size()) {
      const char c = p_[i_];
      if (c == '\\') {
        if (i_ + 1 < p_.size() && p_[i_ + 1] == 'Q') {
          const std::size_t end = p_.find("\\E", i_ + 2);
          i_ = end == std::string_view::npos ? p_.size() : end + 2;
        } else {
          i_ += 2;
        }
        continue;
      }
      if (c == '[') {
        SkipClass();
        continue;
      }
      ++i_;
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) return true;
    }
    return true;
  }

  // The bytes of the character at i_ (a UTF-8 sequence whole).
  std::string_view Char() {
    std::size_t n = 1;
    if (utf8_) {
      while (i_ + n < p_.size() && (static_cast<std::uint8_t>(p_[i_ + n]) & 0xC0) == 0x80) ++n;
    }
    const std::string_view c = p_.substr(i_, n);
    i_ += n;
    return c;
  }

  void Escape() {
    ++i_;
    if (i_ >= p_.size()) return;
    const char c = p_[i_];
    static const char controls[] = "t\tn\nr\rf\fe\033a\a";
    for (int k = 0; controls[k] != '\0'; k += 2) {
      if (c == controls[k]) {
        ++i_;
        Literal(std::string_view(&controls[k + 1], 1));
        return;
      }
    }
    if (c == 'Q') {
      ++i_;
      const std::size_t end = p_.find("\\E", i_);
      const std::size_t stop = end == std::string_view::npos ? p_.size() : end;
      while (i_ < stop) {
        const std::string_view ch = Char();
        if (i_ == stop) {
          i_ = end == std::string_view::npos ? stop : end + 2;
          Literal(ch);
          return;
        }
        if (Foldable(ch))
          run_ += ch;
        else
          EndRun();
      }
      i_ = end == std::string_view::npos ? stop : end + 2;
      return;
    }
    if (c == 'E') {
      ++i_;
      return;
    }
    if (!IsAlnum(c)) {  // punctuation, or a character beyond ASCII: itself
      Literal(Char());
      return;
    }
    // Classes, assertions, references, code points: the run ends. Skip
    // what belongs to the escape.
    ++i_;
    if (c == 'c') {
      if (i_ < p_.size()) ++i_;
    } else if (i_ < p_.size() && (p_[i_] == '{' || p_[i_] == '<' || p_[i_] == '\'')) {
      const char close = p_[i_] == '{' ? '}' : p_[i_] == '<' ? '>' : '\'';
      const std::size_t end = p_.find(close, i_);
      if (end != std::string_view::npos) i_ = end + 1;
    } else if (c == 'x') {
      for (int k = 0; k < 2 && i_ < p_.size() && IsAlnum(p_[i_]); ++k) ++i_;
    } else if (IsDigit(c) || c == 'g') {
      if (c == 'g' && i_ < p_.size() && (p_[i_] == '-' || p_[i_] == '+')) ++i_;
      while (i_ < p_.size() && IsDigit(p_[i_])) ++i_;
    } else if ((c == 'p' || c == 'P') && i_ < p_.size()) {
      ++i_;
    }
    Other();
  }

  // One item of the top level; false: the pattern has no literal.
  bool Item() {
    const char c = p_[i_];
    switch (c) {
      case '|':
        return false;
      case '\\':
        Escape();
        return true;
      case '[':
        SkipClass();
        Other();
        return true;
      case '(':
        if (!SkipGroup()) return false;
        Other();
        return true;
      case ')':
        return false;
      case '*':
      case '+':
      case '?':
        return false;  // a quantifier with nothing before it to repeat
      case '{':
        if (Quantifier() >= 0) return false;
        Literal(Char());
        return true;
      case '.':
      case '^':
      case '$':
        ++i_;
        Other();
        return true;
      default:
        Literal(Char());
        return true;
    }
  }

  std::string_view p_;
  bool ignoreCase_, utf8_;
  std::size_t i_ = 0;
  std::string run_, best_;
};

}  // namespace

std::string RequiredLiteral(std::string_view pattern, bool ignoreCase, bool utf8) {
  return LiteralReader(pattern, ignoreCase, utf8).Run();
}
