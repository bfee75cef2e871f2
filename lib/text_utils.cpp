// Small string routines.
//
// On the host "/" separates the levels of a path, so StripPath and
// AddBackslash work with "/". DOS emptied a lone "\" because the drive ("C:")
// still said where to go; the host has no drive letters, and an empty path
// would mean the current directory instead of the root, so the root stays
// "/". The empty string still stays empty, so that AddBackslash("") + name is
// the name in the current directory, as it was on DOS.
//
// ForceExtension: host extensions may be longer than three characters, so the
// extension is whatever follows the last "." of the file-name part, unless
// that dot begins the name (".profile" is a name, not an extension).
#include "lib/text_utils.h"

#include "toolkit/terminal/text.h"

void TrimChar(PString& s, char ch, std::uint8_t mode) {
  if (s.empty()) return;
  const std::size_t rounds = s.size();
  for (std::size_t k = 0; k < rounds && !s.empty(); ++k) {
    bool changed = false;
    if ((mode == TrimStart || mode == TrimBoth) && !s.empty() && s.front() == ch) {
      s.erase(0, 1);
      changed = true;
    }
    if ((mode == TrimEnd || mode == TrimBoth) && !s.empty() && s.back() == ch) {
      s.pop_back();
      changed = true;
    }
    if (!changed) break;
  }
}

PString StripPath(PString& s) {
  TrimChar(s, ' ', TrimEnd);
  const bool rooted = !s.empty() && s.front() == '/';
  TrimChar(s, '/', TrimEnd);
  if (s.empty() && rooted) s = "/";
  return s;
}

PString AddBackslash(PString& s) {
  StripPath(s);
  if (!s.empty() && s != "/") s.push_back('/');
  return s;
}

PString ForceExtension(PString& name, const PString& ext) {
  const auto slash = name.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && dot > start) name.erase(dot);
  name += '.';
  name += ext;
  if (name.size() > HostPathMax) name.resize(HostPathMax);
  return name;
}

PString FormatNumber(std::int32_t n, bool dots, std::uint8_t width) {
  PString digits = LongToText(n);
  PString sign;
  if (!digits.empty() && digits[0] == '-') {
    sign = "-";  // the dots go between the digits only: -1.234
    digits.erase(0, 1);
  }
  if (dots) {
    PString grouped;
    int counter = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
      grouped.insert(grouped.begin(), digits[i]);
      if (++counter == 3) {
        grouped.insert(grouped.begin(), '.');
        counter = 0;
      }
    }
    TrimChar(grouped, '.', TrimStart);
    digits = grouped;
  }
  PString out = sign + digits;
  if (out.size() < width) out.insert(0, width - out.size(), ' ');
  return out;
}

PString RightChars(const PString& s, std::uint8_t n) {
  const PString t = Cut(s, 4);
  return n >= t.size() ? t : t.substr(t.size() - n);
}
