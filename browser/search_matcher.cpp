#include "browser/search_matcher.h"

std::string LiteralPattern(std::string_view text) {
  std::string out;
  out.reserve(2 * text.size());
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    const bool plain =
        b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    // A backslash before a character that is not a letter or digit takes it
    // as itself; a control character is written as its code.
    if (plain) {
      out += ch;
    } else if (b < 0x20 || b == 0x7F) {
      static constexpr char hex[] = "0123456789abcdef";
      out += "\\x{";
      out += hex[b >> 4];
      out += hex[b & 15];
      out += '}';
    } else {
      out += '\\';
      out += ch;
    }
  }
  return out;
}

PatternOptions PatternOptionsFor(const LineModel& lines, bool ignoreCase) {
  PatternOptions o;
  o.ignoreCase = ignoreCase;
  o.utf8 = lines.DecodesUtf8();
  o.mask = lines.CharMask();
  o.rule = lines.Rule();
  return o;
}

bool CompileSearch(const LineModel& lines, std::string_view text, bool isPattern, bool ignoreCase,
                   PatternMatcher& matcher, PatternError& error) {
  PatternOptions o = PatternOptionsFor(lines, ignoreCase);
  o.literal = !isPattern;
  return matcher.Compile(text, o, error);
}
