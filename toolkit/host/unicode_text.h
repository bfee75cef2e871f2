// Unicode text as a terminal shows it: UTF-8 read a character at a time, the
// columns each character takes, the characters that must never reach the
// terminal raw, the clusters a row is never cut inside, and the case folding
// that a search ignores case by. Pure functions over the Unicode data of the
// utf8proc library; no table of our own.
//
// How a character shows (CharKindOf):
// - Narrow and Wide: itself, in one or two columns (East Asian wide and
//   fullwidth characters and emoji take two).
// - Mark: a nonspacing or enclosing mark, and Hangul's vowel and final jamo,
//   take no column and are drawn in the cell of the character before them in
//   their cluster.
// - SpacingMark: a spacing combining mark (the vowel signs of Devanagari,
//   Bengali, Tamil) is drawn in that cell too and widens it by a column.
// - Placeholder: a character that a terminal would act on or not show at
//   all: every C0 and C1 control and DEL, the bidirectional controls, the
//   line and paragraph separators, an unassigned code point, and any other
//   character of no width that is not a mark (zero width space, joiners,
//   tags). It takes one column and shows PlaceholderOf(it), so no text is
//   ever hidden, reordered or steered by what the file holds. A joined emoji
//   (woman, joiner, laptop) therefore shows its parts with a placeholder
//   between them: a terminal that does not join them would otherwise take
//   more columns than the row counts.
//
// Pure in effect: its only state is caches of the library's answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/host/utf8_codec.h"

// The glyph shown for a character that must not reach the terminal, and for
// the columns of a wide character or cluster that an edge cuts: the diamond,
// CP437's byte 4 and the placeholder that decoded CP437 rows show for a
// character CP437 lacks (Utf8Placeholder), so one mark keeps one meaning. It
// reads as a mark, never as a letter, and is one of the CP437 glyphs that
// every screen of the programs already shows in one column. U+FFFD would say
// that the bytes are broken, which they are not: a byte that is not UTF-8
// shows as its own CP437 glyph instead.
inline constexpr char32_t PlaceholderGlyph = U'\u2666';

enum class CharKind : std::uint8_t { Narrow, Wide, Mark, SpacingMark, Placeholder };

// What the character data say of a character, from one look-up: how it
// shows, and its class for cluster boundaries (the library's).
struct CharShape {
  CharKind kind = CharKind::Narrow;
  std::uint8_t clusterClass = 0;
};
// The boundary class of letters, digits, punctuation and ideographs: between
// two characters of it there is always a boundary.
inline constexpr std::uint8_t PlainClusterClass = 1;

// The shapes of the characters met last, remembered in a small cache a
// thread: a screen holds few different characters, and a hit costs less
// than the library's look-up through a call.
struct ShapeCacheEntry {
  char32_t key = 0;  // the character + 1; 0 is empty
  CharShape shape;
};
inline ShapeCacheEntry& ShapeCacheSlot(char32_t cp) {
  static thread_local ShapeCacheEntry cache[1024];
  return cache[(cp ^ (cp >> 10)) & 1023];
}
// Looks the character up and remembers it in its slot.
CharShape CacheShape(ShapeCacheEntry& slot, char32_t cp);

inline CharShape ShapeOf(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return {CharKind::Narrow, PlainClusterClass};
  ShapeCacheEntry& slot = ShapeCacheSlot(cp);
  if (slot.key == cp + 1 && slot.key != 0) return slot.shape;
  return CacheShape(slot, cp);
}

inline CharKind CharKindOf(char32_t cp) {
  return ShapeOf(cp).kind;
}

// The columns a character adds as shown: 2 Wide, 0 Mark, 1 the others.
int DisplayWidth(char32_t cp);

inline bool ShowsAsPlaceholder(char32_t cp) {
  return CharKindOf(cp) == CharKind::Placeholder;
}

// What shows for a Placeholder character: a C0 control and DEL show as
// their CP437 glyphs (U+263A for 1, U+266A for CR), as every byte of an
// undecoded row shows, so a lone CR reads the same decoded or not; every
// other one as PlaceholderGlyph.
char32_t PlaceholderOf(char32_t cp);

// The glyph of a byte that is not UTF-8: its CP437 glyph.
char32_t GlyphOfByte(std::uint8_t byte);

// Grapheme cluster boundaries as the library finds them, fed one character
// at a time in the order of the text. A byte that is not UTF-8, a tab
// expanded to blanks and the start of a row are boundaries on both sides:
// Reset() then.
class ClusterBreaks {
 public:
  // True when a cluster starts at next: always for the first character.
  bool BreakBefore(char32_t next) { return BreakBefore(next, ShapeOf(next)); }
  bool BreakBefore(char32_t next, CharShape shape) {
    if (started_ && previousClass_ == PlainClusterClass &&
        shape.clusterClass == PlainClusterClass) {
      previous_ = next;
      state_ = 0;  // the library's state may start afresh after a boundary
      return true;
    }
    return AskTheRules(next, shape);
  }
  void Reset() {
    started_ = false;
    state_ = 0;
  }
  // A character of PlainClusterClass put now starts a cluster, without the
  // rules: the one before it was of that class too.
  bool PlainBefore() const { return started_ && previousClass_ == PlainClusterClass; }
  // What BreakBefore leaves after a run of characters of PlainClusterClass
  // that followed one it was asked about: a boundary before each, last the
  // run's last.
  void AfterPlainRun(char32_t last) {
    started_ = true;
    previous_ = last;
    previousClass_ = PlainClusterClass;
    state_ = 0;
  }

 private:
  bool AskTheRules(char32_t next, CharShape shape);

  bool started_ = false;
  char32_t previous_ = 0;
  std::uint8_t previousClass_ = 0;
  std::int32_t state_ = 0;  // the library's, for emoji and flag sequences
};

// The end of the cluster that starts at byte offset at of text; a byte that
// is not UTF-8 is a cluster of its own. text.size() at its end.
std::size_t ClusterEnd(std::string_view text, std::size_t at);
// The start of the cluster that holds the byte before at (0 at the start):
// the step back of a cursor.
std::size_t ClusterStartBefore(std::string_view text, std::size_t at);

// Unicode's simple case folding: one character for one, so that "ΚΑΛΗΜΈΡΑ"
// and "Καλημέρα", "ŁÓDŹ" and "łódź" fold alike. Where the full folding takes
// several characters (ß to "ss"), the simple one keeps the character or takes
// its lower case when that folds to the same characters (ẞ to ß).
char32_t SimpleCaseFold(char32_t cp);
// A text folded character by character; a byte that is not UTF-8 stays as
// it is.
std::string SimpleCaseFoldUtf8(std::string_view text);
