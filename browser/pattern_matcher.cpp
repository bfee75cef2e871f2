// Design note: finding the piece that holds a position.
//
// A piece is a line's text [start, end), or of a line longer than the piece
// limit a stretch of it between the multiples of the limit inside it. The
// piece that holds a position p (or, when p lies in a line end, the first
// piece after it) follows from two scans: back from p for the last end byte
// and forward for the next one, each no further than the limit and two
// bytes (a line whose end byte lies further is long, and cut at the
// multiples around p). The line start after an end byte skips the rule's `after`
// partner; the text ends before a `before` partner right before the end
// byte. A walk that has just left a piece knows where the next one starts
// (an anchor), so it scans back only to there.
//
// The engine is asked once per piece for each match, with NOTBOL and NOTEOL
// where the piece starts or ends at a cut, so `^` and `$` hold only at the
// line's own start and end. A cut belongs to the piece that starts there (a
// match at the end of the piece before it would start there too).
#include "browser/pattern_matcher.h"

#include <pcre2.h>

#include <algorithm>
#include <array>

#include "browser/case_variants.h"
#include "browser/pattern_literal.h"
#include "browser/search_pattern.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/unicode_text.h"
#include "toolkit/terminal/text.h"

struct PatternMatcher::Engine {
  pcre2_code* code = nullptr;
  bool jit = false;
  ~Engine() { pcre2_code_free(code); }
};

struct MatchScratch::State {
  pcre2_match_data* data = nullptr;
  pcre2_match_context* context = nullptr;
  pcre2_jit_stack* stack = nullptr;
  std::vector<std::uint8_t> masked;
  ~State() {
    pcre2_match_data_free(data);
    pcre2_match_context_free(context);
    pcre2_jit_stack_free(stack);
  }
};

struct PatternMatcher::Piece {
  std::int64_t start = 0, end = 0;
  std::int64_t lineStart = -1;
  bool atLineStart = false, atLineEnd = false;
  std::int64_t next = 0;  // where the next piece starts, or the line end's first byte past this
  bool none = false;      // no piece at or after the position: the file ends
};

struct PatternMatcher::Anchor {
  std::int64_t pos = -1;        // a piece start at or before the positions asked for
  std::int64_t lineStart = -1;  // its line's start, -1 where unknown
};

// Where the next window must begin, and the start of the piece that needs it.
struct PatternMatcher::Need {
  std::int64_t pieceStart = -1;
  std::int64_t contextFrom = 0;
};

namespace {

std::int64_t AlignDown(std::int64_t p, std::int64_t w) {
  return p - p % w;
}

// A character written so that the engine takes it as itself: its code (a
// byte's value where the text is not UTF-8).
void AppendEscaped(std::string& out, char32_t ch) {
  static constexpr char hex[] = "0123456789abcdef";
  out += "\\x{";
  bool digits = false;
  for (int shift = 20; shift >= 0; shift -= 4) {
    const auto d = static_cast<unsigned>((ch >> shift) & 15);
    if (d == 0 && !digits && shift > 0) continue;
    digits = true;
    out += hex[d];
  }
  out += '}';
}

// The typed pattern as the engine reads it: UTF-8, or CP437 bytes, where a
// character CP437 lacks is written as its code, which the engine refuses
// there. starts: the pattern's offset of each character; written: those
// written as their code.
std::string PatternText(std::u32string_view chars, bool utf8, std::vector<std::size_t>& starts,
                        std::vector<bool>& written) {
  std::string out;
  for (const char32_t ch : chars) {
    starts.push_back(out.size());
    std::uint8_t byte = 0;
    written.push_back(false);
    if (utf8 && ch >= 0x80) {
      AppendUtf8(out, ch);
    } else if (utf8 || SearchCharToCp437(ch, byte)) {
      out.push_back(static_cast<char>(utf8 ? ch : byte));
    } else {
      AppendEscaped(out, ch);
      written.back() = true;
    }
  }
  return out;
}

// The character of the typed text where the engine's offset lies: the one
// starting there, or a character written as its code that holds it.
std::size_t CharacterAt(const std::vector<std::size_t>& starts, const std::vector<bool>& written,
                        std::size_t offset) {
  auto i = static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), offset) -
                                    starts.begin());
  if (i > 0 && written[i - 1] && offset > starts[i - 1]) --i;
  return i;
}

// A plain text as a pattern that matches it and nothing else, each
// character as its code; ignoring case, a class of what it matches: its
// case variants (UTF-8), or the bytes that the upper-case table takes where
// it goes (CP437), so the engine matches exactly what the byte search finds.
// Empty when a character cannot stand in the file as read.
std::string TextPattern(std::u32string_view chars, const PatternOptions& o) {
  std::string out;
  for (const char32_t ch : chars) {
    std::vector<char32_t> matches{ch};
    if (!o.utf8) {
      std::uint8_t byte = 0;
      if (!SearchCharToCp437(ch, byte)) return {};
      matches = {byte};
      if (o.ignoreCase) {
        matches.clear();
        for (int x = 0; x < 256; ++x)
          if (UpperChar(static_cast<std::uint8_t>(x & o.mask)) == UpperChar(byte))
            matches.push_back(static_cast<char32_t>(x));
        if (matches.empty()) return {};
      }
    } else if (o.ignoreCase) {
      matches = CaseVariants(ch);
    }
    if (matches.size() > 1) out += '[';
    for (const char32_t m : matches) AppendEscaped(out, m);
    if (matches.size() > 1) out += ']';
  }
  return out;
}

}  // namespace

PatternMatcher::PatternMatcher() = default;
PatternMatcher::~PatternMatcher() = default;
PatternMatcher::PatternMatcher(PatternMatcher&&) noexcept = default;
PatternMatcher& PatternMatcher::operator=(PatternMatcher&&) noexcept = default;

bool PatternMatcher::Compiled() const {
  return engine_ != nullptr && engine_->code != nullptr;
}

bool PatternMatcher::Compile(std::string_view text, const PatternOptions& options,
                             PatternError& error) {
  engine_.reset();
  literal_.clear();
  finder_.reset();
  options_ = options;
  if (options_.pieceLimit < 4) options_.pieceLimit = 4;
  const std::u32string chars = SearchTextChars(text);
  std::vector<std::size_t> starts;
  std::vector<bool> written;
  std::string pattern;
  matchesNothing_ = false;
  if (options.literal) {
    pattern = TextPattern(chars, options);
    // Compiled all the same, so the matcher is one; its walks end at once.
    matchesNothing_ = pattern.empty();
    if (matchesNothing_) pattern = "(*FAIL)";
  } else {
    pattern = PatternText(chars, options.utf8, starts, written);
  }
  std::uint32_t flags = PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY;
  if (options.ignoreCase && !options.literal) flags |= PCRE2_CASELESS;
  if (options.utf8) flags |= PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  int code = 0;
  PCRE2_SIZE offset = 0;
  auto engine = std::make_unique<Engine>();
  engine->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                               &code, &offset, nullptr);
  if (engine->code == nullptr) {
    std::array<PCRE2_UCHAR, 256> message{};
    const int n = pcre2_get_error_message(code, message.data(), message.size());
    error.reason = n > 0 ? std::string(message.begin(), message.begin() + n) : "invalid pattern";
    error.offset = CharacterAt(starts, written, static_cast<std::size_t>(offset));
    return false;
  }
  engine->jit = pcre2_jit_compile(engine->code, PCRE2_JIT_COMPLETE) == 0;
  engine_ = std::move(engine);

  if (options.literal) {
    // The byte search's own finder: the whole text, or the run of it that
    // every match holds.
    const SearchPattern p =
        MakeSearchPattern(chars, options.ignoreCase, options.utf8, options.mask);
    if (p.length > 0) {
      literal_.assign(p.bytes.begin(), p.bytes.begin() + static_cast<std::ptrdiff_t>(p.length));
      finder_.emplace(p.Finder());
    }
    return true;
  }
  literal_ = RequiredLiteral(pattern, options.ignoreCase, options.utf8);
  if (!literal_.empty()) {
    if (literal_.size() > PatternFinder::MaxPattern) literal_.resize(PatternFinder::MaxPattern);
    std::array<std::uint8_t, 256> fold{};
    for (int b = 0; b < 256; ++b) {
      auto f = static_cast<std::uint8_t>(b & options.mask);
      if (options.ignoreCase && f >= 'a' && f <= 'z') f = static_cast<std::uint8_t>(f - 32);
      fold[static_cast<std::size_t>(b)] = f;
    }
    std::string folded = literal_;
    for (char& c : folded) c = static_cast<char>(fold[static_cast<std::uint8_t>(c)]);
    finder_.emplace(reinterpret_cast<const std::uint8_t*>(folded.data()), folded.size(), fold);
  }
  return true;
}

MatchScratch::MatchScratch(const PatternMatcher& matcher) : state_(std::make_unique<State>()) {
  if (!matcher.Compiled()) return;
  state_->data = pcre2_match_data_create_from_pattern(matcher.engine_->code, nullptr);
  state_->context = pcre2_match_context_create(nullptr);
  if (matcher.engine_->jit) {
    state_->stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
    if (state_->stack != nullptr && state_->context != nullptr)
      pcre2_jit_stack_assign(state_->context, nullptr, state_->stack);
  }
}

MatchScratch::~MatchScratch() = default;

std::optional<PatternMatcher::Piece> PatternMatcher::PieceFrom(const TextWindow& w, std::int64_t p,
                                                               const Anchor& anchor,
                                                               Need& need) const {
  const std::int64_t limit = options_.pieceLimit;
  const LineEndRule& rule = options_.rule;
  const std::uint8_t mask = options_.mask;
  const std::int64_t wEnd = w.pos + static_cast<std::int64_t>(w.size);
  // A masked byte of the window; past the file's end none (0x100).
  const auto at = [&](std::int64_t i) -> std::uint16_t {
    return i < w.fileEnd ? static_cast<std::uint16_t>(w.data[i - w.pos] & mask) : 0x100;
  };
  Piece none;
  none.start = none.end = none.next = w.fileEnd;
  none.none = true;
  for (;;) {
    if (p > w.fileEnd || w.fileEnd == 0) return none;
    // The bytes around p tell whether it starts a line or lies in a line end.
    const std::int64_t near = std::max<std::int64_t>(0, p - 2);
    if (near < w.pos || (p < w.fileEnd && p >= wEnd)) {
      need = {-1, near};
      return std::nullopt;
    }
    if (p > 0 && rule.after != NoPartner && at(p) == rule.after && at(p - 1) == rule.end) {
      ++p;  // the partner after an end byte
      continue;
    }
    const bool lineStart =
        p == 0 || at(p - 1) == rule.end ||
        (rule.after != NoPartner && p >= 2 && at(p - 1) == rule.after && at(p - 2) == rule.end);
    if (p == w.fileEnd && lineStart) return none;  // a line end at the file's end starts no line

    // The text's end: the next end byte, no further than a piece limit on
    // (a line longer than that is cut anyway).
    const std::int64_t reachUp = p + limit + 2;
    const std::int64_t searchEnd = std::min(wEnd, reachUp);
    std::int64_t e = -1, te = -1;  // te -1: the line goes on past reachUp
    if (searchEnd > p) {
      const std::size_t f = FindMaskedByte(w.data + (p - w.pos),
                                           static_cast<std::size_t>(searchEnd - p), mask, rule.end);
      if (f < static_cast<std::size_t>(searchEnd - p)) e = p + static_cast<std::int64_t>(f);
    }
    if (e >= 0) {
      te = e;
      // A `before` partner right before the end byte is the line end's (it
      // cannot be the previous line's: that ends in an end byte).
      if (rule.before != NoPartner && e > 0 && at(e - 1) == rule.before) te = e - 1;
      if (p > te) {  // p lies in the line end: the next line
        p = e + 1;
        continue;
      }
    } else if (searchEnd >= w.fileEnd) {
      e = te = w.fileEnd;  // the last line, without a line end
    }

    // The line start: after the last end byte below p, no further than a
    // piece limit back, or the anchor where the scan reaches it.
    const std::int64_t reach = std::max<std::int64_t>(0, p - limit - 2);
    std::int64_t low = std::max(reach, w.pos);
    const bool useFloor = anchor.pos >= low && anchor.pos <= p;
    if (useFloor) low = anchor.pos;
    std::int64_t ls = -1, floor = -1;
    bool isLong = false;  // the line's text is longer than the limit
    const std::ptrdiff_t k =
        p > low ? FindLastMaskedByte(w.data + (low - w.pos), static_cast<std::size_t>(p - low),
                                     mask, rule.end)
                : -1;
    if (k >= 0) {
      ls = low + k + 1;
      if (rule.after != NoPartner && at(ls) == rule.after) ++ls;
    } else if (useFloor) {
      floor = anchor.pos;  // a cut: the line is long
      ls = anchor.lineStart;
      isLong = true;
    } else if (reach >= w.pos) {
      if (reach == 0)
        ls = 0;  // the file's start
      else
        isLong = true;  // it starts more than a limit back
    } else {
      need = {-1, reach};
      return std::nullopt;
    }
    if (e < 0 && searchEnd < reachUp) {  // the window ends before the line's end is known
      need = {-1, floor >= 0 ? std::max<std::int64_t>(0, floor - 2)
                  : ls >= 0  ? std::max<std::int64_t>(0, ls - 2)
                             : reach};
      return std::nullopt;
    }
    if (te < 0 || (ls >= 0 && te - ls > limit)) isLong = true;

    Piece piece;
    piece.lineStart = ls;
    if (!isLong) {  // a line within the limit is one piece
      piece.start = ls;
      piece.end = te;
      piece.atLineStart = piece.atLineEnd = true;
      piece.next = e < w.fileEnd ? e + 1 : w.fileEnd + 1;
      return piece;
    }
    // A long line: the piece between the cuts around p (below its text's
    // end when p is that end: a cut there is none).
    const std::int64_t q = te >= 0 && p == te && !lineStart ? p - 1 : p;
    std::int64_t ps = AlignDown(q, limit);
    if (ls >= 0) ps = std::max(ps, ls);
    if (floor >= 0) ps = std::max(ps, floor);
    piece.start = ps;
    piece.atLineStart = ls >= 0 && ps == ls;
    const std::int64_t nextCut = AlignDown(ps, limit) + limit;
    if (te >= 0 && te <= nextCut) {
      piece.end = te;
      piece.atLineEnd = true;
      piece.next = e < w.fileEnd ? e + 1 : w.fileEnd + 1;
    } else {
      piece.end = piece.next = nextCut;
    }
    return piece;
  }
}

std::int64_t PatternMatcher::ResumeBelow(const TextWindow& w, std::int64_t y, const Anchor& anchor,
                                         Need& need) const {
  const std::int64_t limit = options_.pieceLimit;
  const std::int64_t reach = std::max<std::int64_t>(0, y - limit - 2);
  std::int64_t low = std::max(reach, w.pos);
  const bool useFloor = anchor.pos >= low && anchor.pos <= y;
  if (useFloor) low = anchor.pos;
  const std::ptrdiff_t k =
      y > low ? FindLastMaskedByte(w.data + (low - w.pos), static_cast<std::size_t>(y - low),
                                   options_.mask, options_.rule.end)
              : -1;
  if (k >= 0) return low + k + 1;
  // A long line (reached by a cut, or started more than a limit back): the
  // cut below y.
  if (useFloor) return std::max(anchor.pos, AlignDown(y, limit));
  if (reach >= w.pos) return reach == 0 ? 0 : AlignDown(y, limit);
  need = {-1, reach};
  return -1;
}

bool PatternMatcher::MatchPiece(const TextWindow& w, const Piece& piece, std::int64_t from,
                                std::int64_t to, MatchWalk how, MatchScratch& scratch,
                                const MatchVisitor& visit, bool& hit) const {
  hit = false;
  MatchScratch::State& s = *scratch.state_;
  // A cut belongs to the piece that starts there.
  const std::int64_t lastStart = piece.atLineEnd ? piece.end : piece.end - 1;
  to = std::min(to, lastStart + 1);
  if (s.data == nullptr || from >= to) return true;
  const auto len = static_cast<std::size_t>(piece.end - piece.start);
  const std::uint8_t* subject = w.data + (piece.start - w.pos);
  if (options_.mask != 0xFF) {
    s.masked.assign(subject, subject + len);
    for (auto& b : s.masked) b &= options_.mask;
    subject = s.masked.data();
  }
  const std::uint32_t flags =
      (piece.atLineStart ? 0 : PCRE2_NOTBOL) | (piece.atLineEnd ? 0 : PCRE2_NOTEOL);
  auto off = static_cast<std::size_t>(from - piece.start);
  const auto stepOne = [&](std::size_t o) {
    ++o;
    if (options_.utf8)
      while (o < len && (subject[o] & 0xC0) == 0x80) ++o;
    return o;
  };
  while (off <= len) {
    const int rc = engine_->jit
                       ? pcre2_jit_match(engine_->code, subject, len, off, flags, s.data, s.context)
                       : pcre2_match(engine_->code, subject, len, off, flags, s.data, s.context);
    if (rc < 0) break;  // none, or the engine gave up
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(s.data);
    const std::size_t start = std::max<std::size_t>(ov[0], off);
    const std::size_t end = std::max<std::size_t>(ov[1], start);
    const std::int64_t pos = piece.start + static_cast<std::int64_t>(start);
    if (pos >= to) break;
    if (options_.utf8 && start < len && subject[start] >= 0x80 &&
        DecodeUtf8Glyph(subject + start, len - start).length < 2) {
      off = stepOne(start);  // no match starts at a byte that is not UTF-8
      continue;
    }
    hit = true;
    PatternHit h;
    h.pos = pos;
    h.length = static_cast<std::int64_t>(end - start);
    h.lineStart = piece.lineStart;
    if (!visit(h)) return false;
    if (how == MatchWalk::FirstInLine) break;
    off = how == MatchWalk::Separate && end > start ? end : stepOne(start);
  }
  return true;
}

WalkResult PatternMatcher::Walk(const TextWindow& w, std::int64_t from, std::int64_t to,
                                MatchWalk how, MatchScratch& scratch, const MatchVisitor& visit,
                                const WalkState& state) const {
  WalkResult result;
  to = std::min(to, w.fileEnd + 1);
  result.reached = std::max(from, to);
  if (!Compiled() || matchesNothing_ || from >= to) return result;
  const std::int64_t wEnd = w.pos + static_cast<std::int64_t>(w.size);
  std::int64_t p = from;
  Anchor anchor;
  if (state.atCut) anchor = {from, state.lineStart};
  bool skipLine = how == MatchWalk::FirstInLine && state.lineHit;
  // The literal pays while it skips text: where nearly every piece holds it,
  // the window is walked piece by piece instead.
  bool useLiteral = finder_.has_value();
  std::int64_t candidates = 0, skipped = 0, advanced = 0;
  // Stops where the window ends; the state of the line at reached goes with it.
  const auto stop = [&](std::int64_t reached, const Need& need) {
    result.reached = std::max(reached, need.pieceStart);
    result.contextFrom = need.contextFrom;
    if (anchor.pos >= 0 && anchor.pos == result.reached)
      result.state = {anchor.lineStart, skipLine, true};
    return result;
  };
  while (p < to) {
    std::int64_t target = p;
    const bool viaLiteral = useLiteral && !skipLine;
    if (viaLiteral) {
      const auto m = static_cast<std::int64_t>(finder_->Length());
      const std::ptrdiff_t c =
          p < wEnd ? finder_->FindForward(w.data, w.size, static_cast<std::size_t>(p - w.pos)) : -1;
      if (c >= 0) {
        target = w.pos + c;
      } else if (wEnd >= w.fileEnd) {
        break;  // no occurrence left in the file: no match
      } else {
        // No occurrence in the window: every start below the line start or
        // the cut under the last position whose occurrence the window holds
        // whole is decided (no anchor there: it may be a line's text end).
        const std::int64_t y = wEnd - m;
        // Nothing decided past p: the next window begins at the piece that
        // p starts (p came from a piece before it), else at this window's
        // start, wider.
        Need need = p > from ? Need{-1, std::max<std::int64_t>(0, p - 2)} : Need{-1, w.pos};
        if (y > p) {
          const std::int64_t r = ResumeBelow(w, y, anchor, need);
          if (r > p) {
            anchor = {};
            need = {r, std::max<std::int64_t>(0, r - 2)};
          }
        }
        return stop(p, need);
      }
    }
    Need need;
    const std::optional<Piece> found = PieceFrom(w, target, anchor, need);
    if (!found) return stop(p, need);
    const Piece& piece = *found;
    if (piece.none || piece.start >= to) break;
    if (!skipLine) {
      bool hit = false;
      if (!MatchPiece(w, piece, std::max(p, piece.start), to, how, scratch, visit, hit)) {
        result.stopped = true;
        result.reached = p;
        return result;
      }
      skipLine = hit && how == MatchWalk::FirstInLine && !piece.atLineEnd;
    } else if (piece.atLineEnd) {
      skipLine = false;
    }
    if (viaLiteral) {
      skipped += std::max<std::int64_t>(piece.start - p, 0);
      advanced += piece.next - p;
      if (++candidates >= 64 && skipped * 4 < advanced) useLiteral = false;
    }
    p = piece.next;
    anchor = piece.atLineEnd ? Anchor{} : Anchor{piece.next, piece.lineStart};
    if (p >= to) break;
    if (p >= wEnd && wEnd < w.fileEnd) return stop(p, {-1, std::max<std::int64_t>(0, p - 2)});
  }
  result.reached = to;
  return result;
}

PatternHit PatternMatcher::FindFirst(const std::uint8_t* data, std::size_t n, std::int64_t from,
                                     MatchScratch& scratch) const {
  const TextWindow w{data, n, 0, static_cast<std::int64_t>(n)};
  PatternHit first;
  Walk(w, std::max<std::int64_t>(from, 0), w.fileEnd + 1, MatchWalk::Starts, scratch,
       [&](const PatternHit& h) {
         first = h;
         return false;
       });
  return first;
}

PatternHit PatternMatcher::FindLast(const std::uint8_t* data, std::size_t n, std::int64_t before,
                                    MatchScratch& scratch) const {
  const TextWindow w{data, n, 0, static_cast<std::int64_t>(n)};
  PatternHit last;
  Walk(w, 0, before, MatchWalk::Starts, scratch, [&](const PatternHit& h) {
    last = h;
    return true;
  });
  return last;
}
