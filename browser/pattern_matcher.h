// A search pattern (a regular expression of the engine's syntax, PCRE2 with
// its JIT) matched line by line over the browsed file's bytes.
//
// Lines and pieces. A match never crosses a line end, by the file's
// line-end rule (line_end_rule.h, compared after the character mask): the
// engine sees one line's text at a time, without its line end, so `^` and
// `$` are the line's start and end and `.` takes every byte of the text (a
// lone LF under the DOS rule, a lone CR under the Unix rule). A line longer
// than the piece limit (1 MiB) is matched in pieces cut at the file
// positions inside it that are multiples of the limit: a match of such a
// line never crosses one of those positions either, and `^` and `$` hold
// only at the line's true start and end. So every piece of text is bounded, the engine needs no
// more than a piece in memory, and whether a match starts at a position
// depends only on the bytes within a limit around it: a walk over part of
// a file decides exactly what a walk over the whole file decides there.
// The file's end ends its last line; a line end at the file's end starts no
// further (empty) line.
//
// The matches of a piece are the start positions where the engine, asked
// for the leftmost match from a start offset, finds one: the first match at
// or after a position is the engine's leftmost one from there, the last
// before a position the greatest such start below it. A walk visits them in
// the file's order (every start, separate matches as a highlighter shows
// them, or the first of each line as a list of lines wants them).
//
// The engine: UTF-8 text (the file shown decoded) is matched as UTF-8 with
// Unicode properties, where a byte that is not UTF-8 matches nothing (no
// match starts at one, not even an empty one; a character that a cut splits
// is two such stretches) and ignoring case folds every Unicode letter; other text as bytes, where
// ignoring case folds the ASCII letters. A plain text (PatternOptions::literal)
// becomes a pattern of its characters' codes, each ignoring case a class of
// the characters it matches, so the engine decides exactly what the byte
// search does; its finder is the byte search's own. In 7-bit mode the engine sees each
// piece's bytes after the mask. A match that the engine gives up on (its
// match limit or its stack) counts as none.
//
// Why PCRE2 (bench/regex_engines.cpp, 256 MiB of log lines, one core, the
// time against PCRE2 with the literal): Hyperscan (Debian's vectorscan
// 5.4.9) over a whole buffer took 0.6 to 0.8 of it for the absent patterns
// ERR[0-9]{4}x and [0-9]{3}-[0-9]{4}z and 1.3 for 1.*5, which holds on
// most lines. It reports only where a match ends, knows no line end but LF
// (none of the DOS rule, no `$` before a CR LF), lacks back-references and
// look-arounds and says nowhere where a bad pattern is wrong: the same
// syntax would need PCRE2 beside it to confirm each hit. PCRE2 alone, line
// by line after the literal, runs at 1 to 4.7 GB/s a core and scales with
// the parts, so it is the one engine.
//
// Finding candidates. Where the pattern has a required literal
// (pattern_literal.h), the byte search finds its next occurrence and the
// engine runs only on the piece that holds it; without one, on every piece,
// and so for the rest of a window where the literal skips little (nearly
// every line holds it).
//
// Working in parts. A walk takes a window of the file in memory and a range
// of start positions; it needs the bytes of each piece it decides, and to
// find a piece's start the bytes back to its line start or to the cut below
// it (and two bytes before that, for the rule's partner bytes). Where the
// window lacks them, it says how far it came and where the next window must
// begin (pattern_scan.h reads those windows from a file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/byte_scan.h"
#include "browser/line_end_rule.h"

inline constexpr std::int64_t MatchPieceLimit = std::int64_t{1} << 20;

struct PatternOptions {
  bool ignoreCase = false;
  bool utf8 = false;  // the text is decoded UTF-8 (the typed pattern becomes UTF-8 too)
  // The typed text is plain text, matched as the byte search matches it
  // (search_pattern.h): ignoring case by the upper-case table (CP437) or by
  // Unicode's simple case folding (UTF-8), never by the engine's own folding.
  bool literal = false;
  std::uint8_t mask = 0xFF;
  LineEndRule rule = DosLineEnds;
  std::int64_t pieceLimit = MatchPieceLimit;  // tests cut long lines sooner
};

// Why a pattern does not compile: the engine's message and the character of
// the typed text where it lies (0 = the first; the text's length = its end).
struct PatternError {
  std::string reason;
  std::size_t offset = 0;
};

struct PatternHit {
  std::int64_t pos = -1;        // the first byte
  std::int64_t length = 0;      // bytes (0 for an empty match)
  std::int64_t lineStart = -1;  // the start of its line; -1 where it lies before the window
  explicit operator bool() const { return pos >= 0; }
};

// Bytes [pos, pos + size) of a file of fileEnd bytes, in memory.
struct TextWindow {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::int64_t pos = 0;
  std::int64_t fileEnd = 0;
};

enum class MatchWalk {
  Starts,       // every start position of a match
  Separate,     // matches that do not overlap, each after the one before
  FirstInLine,  // the first match of each line
};

// Called for each match in order; false stops the walk.
using MatchVisitor = std::function<bool(const PatternHit&)>;

// Where a walk that stopped inside a long line left that line: its start,
// and whether it had its hit (FirstInLine). The next walk from there takes it.
struct WalkState {
  std::int64_t lineStart = -1;
  bool lineHit = false;
  bool atCut = false;  // the walk stopped at a cut of a long line
};

struct WalkResult {
  std::int64_t reached = 0;  // every start in [from, reached) was decided (the range's end: all)
  std::int64_t contextFrom = 0;  // where a window must begin to go on from reached
  bool stopped = false;          // the visitor stopped it
  WalkState state;               // of the line at reached
};

class MatchScratch;

class PatternMatcher {
 public:
  PatternMatcher();
  ~PatternMatcher();
  PatternMatcher(PatternMatcher&&) noexcept;
  PatternMatcher& operator=(PatternMatcher&&) noexcept;

  // text: the typed pattern, a search text (search_pattern.h: UTF-8, else
  // CP437). A character CP437 lacks, where the file is not read as UTF-8,
  // is refused in a pattern and matches nothing in a plain text. False with
  // the reason when the engine refuses it; the matcher then matches nothing.
  bool Compile(std::string_view text, const PatternOptions& options, PatternError& error);
  bool Compiled() const;
  const PatternOptions& Options() const { return options_; }
  // The required literal as the file holds it, or "" (the finder is then unused).
  const std::string& Literal() const { return literal_; }

  // The matches starting in [from, to) that the window decides, visited in
  // order. A walk with a visitor that stops goes no further. state: what
  // the walk before it left at from.
  WalkResult Walk(const TextWindow& window, std::int64_t from, std::int64_t to, MatchWalk how,
                  MatchScratch& scratch, const MatchVisitor& visit,
                  const WalkState& state = {}) const;

  // A whole file in memory: the first match starting at or after from, and
  // the last one starting before `before`.
  PatternHit FindFirst(const std::uint8_t* data, std::size_t n, std::int64_t from,
                       MatchScratch& scratch) const;
  PatternHit FindLast(const std::uint8_t* data, std::size_t n, std::int64_t before,
                      MatchScratch& scratch) const;

 private:
  friend class MatchScratch;
  struct Engine;
  struct Piece;
  struct Anchor;
  struct Need;
  // The piece that holds p, or the first after it where p lies in a line
  // end; none where the window lacks the bytes (need says which).
  std::optional<Piece> PieceFrom(const TextWindow& w, std::int64_t p, const Anchor& anchor,
                                 Need& need) const;
  // A line start, or a cut of a long line, at or below y (or the text's end
  // there), -1 where the window lacks the bytes.
  std::int64_t ResumeBelow(const TextWindow& w, std::int64_t y, const Anchor& anchor,
                           Need& need) const;
  // Visits the matches of one piece from `from` up to `to`; false when the
  // visitor stopped. hit: one was visited.
  bool MatchPiece(const TextWindow& w, const Piece& piece, std::int64_t from, std::int64_t to,
                  MatchWalk how, MatchScratch& scratch, const MatchVisitor& visit, bool& hit) const;

  std::unique_ptr<Engine> engine_;
  PatternOptions options_;
  std::string literal_;
  std::optional<PatternFinder> finder_;
  bool matchesNothing_ = false;  // a plain text that the file as read cannot hold
};

// What one thread needs to run a matcher: the engine's match data and
// stack, and room for a piece after the mask. A matcher may be shared by
// threads, each with its own scratch; the scratch belongs to one matcher.
class MatchScratch {
 public:
  explicit MatchScratch(const PatternMatcher& matcher);
  ~MatchScratch();
  MatchScratch(const MatchScratch&) = delete;
  MatchScratch& operator=(const MatchScratch&) = delete;

 private:
  friend class PatternMatcher;
  struct State;
  std::unique_ptr<State> state_;
};
