// Design note: how a step decides.
//
// A step looks at the front of the bytes: a colour sequence (ESC [, then
// digits, ';' and ':' only, then 'm') is markup when its final byte comes
// within PagerLookahead bytes; ESC [ K and ESC [ 0 K likewise. A character
// that can be printed, followed by BS and another such character, starts an
// overstrike, which goes on while BS and a character follow (at most
// MaxStrikes of them, so that it lies within the lookahead). Of its
// characters the last that is not "_" is shown, or "_" when all are:
// underlined when a "_" was among them and a letter too, bold when the shown
// letter was struck twice or more (or all were "_"). Other strikes ("+ BS o"
// of a bullet) show the last one plain. Anything else is one character: a
// byte (ANDed with the mask), or, decoded, a UTF-8 sequence (its CP437 glyph
// or the placeholder; a byte that starts none is itself), exactly as the
// rows show characters without markup.
//
// Parameters of a colour sequence: groups split by ';', each a number with
// sub-parameters after ':' (38:5:n, 38:2:r:g:b, 38:2:space:r:g:b, 4:n);
// 38, 48 and 58 also take their colour from the groups after them (5;n or
// 2;r;g;b), so a colour's numbers are never read as parameters of their own.
// 58, the underline's colour, is taken and not shown. A colour out of range,
// or cut short, ends the sequence's reading: what came before it holds.
#include "browser/pager_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "toolkit/host/cp437.h"
#include "toolkit/host/unicode_text.h"

namespace {

constexpr std::uint8_t Esc = 0x1B;
constexpr std::uint8_t Backspace = 0x08;
constexpr std::uint8_t Underscore = '_';
constexpr std::size_t MaxStrikes = 15;
constexpr std::size_t MaxSgrTokens = 64;
constexpr int MaxSgrValue = 100000;

struct SgrToken {
  int value = 0;     // an empty one is 0
  bool sub = false;  // it came after ':'
};

bool IsSgrParameterByte(std::uint8_t b) {
  return (b >= '0' && b <= '9') || b == ';' || b == ':';
}

std::size_t Tokenize(std::span<const std::uint8_t> params, std::array<SgrToken, MaxSgrTokens>& t) {
  std::size_t n = 0;
  SgrToken current;
  for (const std::uint8_t b : params) {
    if (b == ';' || b == ':') {
      if (n < t.size()) t[n++] = current;
      current = {0, b == ':'};
    } else {
      current.value = std::min(current.value * 10 + (b - '0'), MaxSgrValue);
    }
  }
  if (n < t.size()) t[n++] = current;
  return n;
}

// The colour of an extended colour (after 38, 48 or 58): the values v[0..n)
// are 5, index or 2, [space,] r, g, b. -1 when there is none.
int ExtendedColor(const int* v, std::size_t n) {
  if (n >= 2 && v[0] == 5) return PcColorOfXterm(v[1]);
  if (n >= 4 && v[0] == 2) {
    const int* rgb = n >= 5 ? v + n - 3 : v + 1;
    if (rgb[0] > 255 || rgb[1] > 255 || rgb[2] > 255) return -1;
    return NearestPcColor(rgb[0], rgb[1], rgb[2]);
  }
  return -1;
}

}  // namespace

PagerText::Char PagerText::CharAt(std::span<const std::uint8_t> bytes, std::size_t at) const {
  const std::uint8_t raw = bytes[at];
  if (options_.utf8 && raw >= 0x80) {
    const Utf8Char u = DecodeUtf8Char(bytes.data() + at, bytes.size() - at);
    if (!u.Valid()) return {raw, 1, true, raw, true, false};
    std::uint8_t glyph = 0;
    if (!UnicodeToCp437(u.cp, glyph)) glyph = Utf8Placeholder;
    return {glyph, u.length, true, u.cp, false, CharKindOf(u.cp) == CharKind::Wide};
  }
  const auto glyph = static_cast<std::uint8_t>(raw & options_.mask);
  return {glyph, 1, glyph >= 0x20 && glyph != 0x7F, glyph, false, false};
}

bool PagerText::Next(std::span<const std::uint8_t> bytes, bool lineEnds, PagerCell& cell,
                     std::size_t& used) {
  used = 0;
  for (;;) {
    if (used == bytes.size()) return false;
    const std::span<const std::uint8_t> rest = bytes.subspan(used);
    if (!lineEnds && rest.size() < PagerLookahead) return false;
    if (options_.markup.sgr && rest[0] == Esc) {
      const std::size_t taken = TakeControlSequence(rest);
      if (taken > 0) {
        used += taken;
        continue;
      }
    }
    const Char first = CharAt(rest, 0);
    cell = {};
    cell.offset = used;
    cell.style = style_;
    std::size_t length = 0;
    if (options_.markup.overstrike && first.printable) length = ReadOverstrike(rest, first, cell);
    if (length == 0) {
      cell.glyph = first.glyph;
      cell.cp = first.cp;
      cell.invalid = first.invalid;
      length = first.length;
    }
    cell.length = length;
    cell.shown = Cp437ToUnicode(cell.glyph);
    used += length;
    return true;
  }
}

std::size_t PagerText::TakeControlSequence(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2 || bytes[1] != '[') return 0;
  const std::size_t limit = std::min(bytes.size(), PagerLookahead);
  std::size_t i = 2;
  while (i < limit && IsSgrParameterByte(bytes[i])) ++i;
  if (i == limit) return 0;
  const std::span<const std::uint8_t> params = bytes.subspan(2, i - 2);
  if (bytes[i] == 'm') {
    ApplySgr(params);
    met_.sgr = true;
    return i + 1;
  }
  const bool eraseToEnd = params.empty() || (params.size() == 1 && params[0] == '0');
  if (bytes[i] == 'K' && eraseToEnd) return i + 1;
  return 0;
}

void PagerText::ApplySgr(std::span<const std::uint8_t> params) {
  std::array<SgrToken, MaxSgrTokens> tokens;
  const std::size_t n = Tokenize(params, tokens);
  std::array<int, MaxSgrTokens> values{};
  for (std::size_t i = 0; i < n; ++i) values[i] = tokens[i].value;
  std::size_t i = 0;
  while (i < n) {
    const int p = tokens[i].value;
    std::size_t end = i + 1;  // past its sub-parameters
    while (end < n && tokens[end].sub) ++end;
    int color = -1;
    if (p == 38 || p == 48 || p == 58) {
      if (end > i + 1) {
        color = ExtendedColor(values.data() + i + 1, end - i - 1);
      } else {
        // The colour's values are the groups after it: 5;n or 2;r;g;b.
        const std::size_t count = i + 1 < n && values[i + 1] == 2 ? 4 : 2;
        end = std::min(n, i + 1 + count);
        color = ExtendedColor(values.data() + i + 1, end - i - 1);
      }
      if (color < 0) return;
      if (p == 38) style_.fg = static_cast<std::int8_t>(color);
      if (p == 48) style_.bg = static_cast<std::int8_t>(color);
      i = end;
      continue;
    }
    if (end > i + 1) {  // the forms of underline (4:0 off, 4:1..5 on); others change nothing
      if (p == 4) style_.underline = values[i + 1] != 0;
      i = end;
      continue;
    }
    if (p == 0) {
      style_ = {};
    } else if (p == 1) {
      style_.bold = true;
    } else if (p == 22) {
      style_.bold = false;
    } else if (p == 4) {
      style_.underline = true;
    } else if (p == 24) {
      style_.underline = false;
    } else if (p == 7) {
      style_.reverse = true;
    } else if (p == 27) {
      style_.reverse = false;
    } else if (p >= 30 && p <= 37) {
      style_.fg = static_cast<std::int8_t>(PcColorOfAnsi(p - 30));
    } else if (p == 39) {
      style_.fg = -1;
    } else if (p >= 40 && p <= 47) {
      style_.bg = static_cast<std::int8_t>(PcColorOfAnsi(p - 40));
    } else if (p == 49) {
      style_.bg = -1;
    } else if (p >= 90 && p <= 97) {
      style_.fg = static_cast<std::int8_t>(PcColorOfAnsi(p - 90) | 0x08);
    } else if (p >= 100 && p <= 107) {
      style_.bg = static_cast<std::int8_t>(PcColorOfAnsi(p - 100) | 0x08);
    }
    ++i;
  }
}

std::size_t PagerText::ReadOverstrike(std::span<const std::uint8_t> bytes, const Char& first,
                                      PagerCell& cell) {
  // The common case, before any strike is gathered: no BS follows.
  if (first.length + 1 >= bytes.size() || bytes[first.length] != Backspace) return 0;
  std::array<Char, MaxStrikes + 1> chars;
  std::array<std::size_t, MaxStrikes + 1> starts;
  chars[0] = first;
  starts[0] = 0;
  std::size_t count = 1;
  std::size_t pos = first.length;
  while (count < chars.size() && pos + 1 < bytes.size() && bytes[pos] == Backspace) {
    std::size_t at = pos + 1;
    if (chars[count - 1].wide && at + 1 < bytes.size() && bytes[at] == Backspace) ++at;
    const Char c = CharAt(bytes, at);
    if (!c.printable) break;
    chars[count] = c;
    starts[count] = at;
    ++count;
    pos = at + c.length;
  }
  if (count == 1) return 0;

  const auto isUnderscore = [&](std::size_t k) {
    return chars[k].length == 1 && bytes[starts[k]] == Underscore;
  };
  const auto same = [&](std::size_t a, std::size_t b) {
    return chars[a].length == chars[b].length &&
           std::memcmp(bytes.data() + starts[a], bytes.data() + starts[b], chars[a].length) == 0;
  };
  std::size_t shown = count;  // the last letter, if any
  bool underscore = false;
  for (std::size_t k = 0; k < count; ++k) {
    if (isUnderscore(k))
      underscore = true;
    else
      shown = k;
  }
  bool bold = false, underline = false;
  if (shown == count) {
    shown = count - 1;
    bold = true;
  } else {
    underline = underscore;
    for (std::size_t k = 0; k < count && !bold; ++k)
      bold = k != shown && !isUnderscore(k) && same(k, shown);
  }
  cell.glyph = chars[shown].glyph;
  cell.cp = chars[shown].cp;
  cell.invalid = chars[shown].invalid;
  cell.overstruck = true;
  cell.style.bold = cell.style.bold || bold;
  cell.style.underline = cell.style.underline || underline;
  if (bold || underline) met_.overstrike = true;
  return pos;
}

PagerMarkup DetectPagerMarkup(std::span<const std::uint8_t> sample, bool utf8) {
  if (sample.empty() || std::memchr(sample.data(), 0, sample.size()) != nullptr) return {};
  PagerText reader({{true, true}, utf8, 0xFF});
  PagerCell cell;
  std::size_t at = 0, used = 0;
  while (reader.Next(sample.subspan(at), true, cell, used)) {
    at += used;
    if (reader.Met() == PagerMarkup{true, true}) break;
  }
  return reader.Met();
}

PagerMarkup DetectPagerMarkup(std::string_view sample, bool utf8) {
  return DetectPagerMarkup(
      std::span(reinterpret_cast<const std::uint8_t*>(sample.data()), sample.size()), utf8);
}

std::vector<PagerCell> DecodePagerLine(std::span<const std::uint8_t> line,
                                       const PagerOptions& options) {
  std::vector<PagerCell> cells;
  PagerText reader(options);
  PagerCell cell;
  std::size_t at = 0, used = 0;
  while (reader.Next(line.subspan(at), true, cell, used)) {
    cell.offset += at;
    at += used;
    cells.push_back(cell);
  }
  return cells;
}

std::vector<PagerCell> DecodePagerLine(std::string_view line, const PagerOptions& options) {
  return DecodePagerLine(std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()),
                         options);
}
