// The key decoder: terminal bytes to PC key codes and mouse reports.
//
// Design note. The decoder is a pure function of the bytes it was fed: each
// call to Feed appends to what is still pending and takes off every complete
// unit from the front; an incomplete one waits for the next Feed, or is
// settled by Expire when the Esc delay passed without a byte. A sequence the
// tables do not know is dropped whole, never delivered as loose characters.
// A CSI sequence is read once into its parts (private prefix, numbers, final
// byte) and then handed to the handler of its kind: tilde keys, letter keys,
// rxvt's forms, the SGR mouse report.
//
// Modifier parameter m (xterm, VTE, tmux): m - 1 is a bit set of 1 Shift,
// 2 Alt, 4 Ctrl, 8 Meta (taken as Alt). A PC has one code per key for plain,
// Shift, Ctrl and Alt; cursor and editing keys have no Shift code of their
// own (Shift folds to the plain key, Ctrl+Shift to Ctrl, Alt+Shift to Alt),
// function keys have one, and any other combination (Ctrl+Alt, Ctrl+Shift on
// a function key) has no PC code and is dropped.
//
// Single bytes:
//   0x20..0x7E    the character with its US-layout scan code ('a' 1E61,
//                 'A' 1E41, '0' 0B30, ' ' 3920)
//   0x01..0x1A    Ctrl-letter with the letter's scan code (Ctrl-K 250B),
//                 except 08 Backspace 0E08, 09 Tab 0F09, 0A Ctrl-J 240A,
//                 0D Enter 1C0D
//   0x00 0300 (Ctrl-@), 1C 2B1C, 1D 1B1D, 1E 071E, 1F 0C1F, 7F Backspace 0E08
//   UTF-8 beyond ASCII: its CP437 byte with scan code 0 (U+00E4 -> 0084),
//                 a character CP437 lacks TypedCharKey (E900), both with
//                 the character; one that would show as a placeholder (a
//                 C1 or bidirectional control, an unassigned code point)
//                 and invalid UTF-8 are dropped
// ESC prefixes:
//   ESC alone (nothing within the delay)    Esc 011B; ESC ESC: two Escs
//   ESC + letter/digit/punctuation          Alt with the key's scan code
//                 (Alt-H 2300, Alt-1..Alt-0 7800..8100, Alt-- 8200, Alt-= 8300)
//   ESC DEL/BS 0E00, ESC CR 1C00, ESC Tab A500, ESC space 3920
//   ESC + a whole key sequence              that key with Alt (rxvt's Alt)
//   ESC [ or ESC O left alone               Alt-[ 1A00, Alt-O 1800
// CSI (ESC [) and SS3 (ESC O) keys, with an optional modifier parameter:
//   CSI A/B/C/D, SS3 A/B/C/D, CSI 1;m A..   Up 4800 Down 5000 Right 4D00
//                                           Left 4B00 (Ctrl 8D00 9100 7400
//                                           7300, Alt 9800 A000 9D00 9B00)
//   CSI H, SS3 H, CSI 1~, CSI 7~            Home 4700 (Ctrl 7700, Alt 9700)
//   CSI F, SS3 F, CSI 4~, CSI 8~            End 4F00 (Ctrl 7500, Alt 9F00)
//   CSI E, SS3 E                            keypad 5: 4C00 (Ctrl 8F00)
//   CSI 2~ Ins 5200 (9200, A200), CSI 3~ Del 5300 (9300, A300)
//   CSI 5~ PgUp 4900 (8400, 9900), CSI 6~ PgDn 5100 (7600, A100)
//   SS3 P/Q/R/S, CSI 1;m P/Q/R/S, CSI 11~..14~  F1..F4
//   CSI 15~ F5, 17~..21~ F6..F10, 23~ F11, 24~ F12
//                 F1..F10 3B00..4400, Shift 5400..5D00, Ctrl 5E00..6700,
//                 Alt 6800..7100; F11/F12 8500/8600, Shift 8700/8800,
//                 Ctrl 8900/8A00, Alt 8B00/8C00
//   CSI n;m ~     the same keys with modifier m
//   CSI Z         Shift-Tab 0F00
//   CSI [ A..E    the Linux console's F1..F5
//   rxvt:         CSI n$ Shift, CSI n^ Ctrl, CSI n@ Ctrl+Shift of the CSI n~
//                 key; CSI a/b/c/d Shift+cursor, SS3 a/b/c/d Ctrl+cursor;
//                 CSI 25~ 26~ 28~ 29~ 31~ 32~ 33~ 34~ Shift-F3..Shift-F10
//                 (rxvt's Shift-F1/F2 arrive as F11/F12: the same bytes)
//   SS3 keypad:   M Enter 1C0D, j * 372A, k + 4E2B, l , 332C, m - 4A2D,
//                 n . 532E, o / 352F, p..y 0..9 (5230 4F31 5032 5133 4B34
//                 4C35 4D36 4737 4838 4939), X = 0D3D
// Mouse: CSI < b ; x ; y M (press or motion) / m (release), and the X10
// form CSI M b x y (bytes offset by 32). b: low two bits the button (0 left,
// 1 middle, 2 right, 3 none), +4 Shift, +8 Meta, +16 Ctrl (ignored), +32
// motion, 64/65 wheel up/down; other wheel and extra buttons are dropped.
#include "toolkit/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "toolkit/host/cp437.h"
#include "toolkit/host/unicode_text.h"
#include "toolkit/terminal/scan_code.h"

namespace {

constexpr char EscByte = 0x1B;

// Plain, Shift, Ctrl, Alt codes of one key; shiftFolds: Shift adds nothing.
struct KeySet {
  KeyCode plain, shift, ctrl, alt;
  bool shiftFolds;
};

constexpr KeySet Cursor(KeyCode plain, KeyCode ctrl, KeyCode alt) {
  return {plain, plain, ctrl, alt, true};
}
// F1..F10 are consecutive scan codes in each of the four sets.
constexpr KeySet Fkey(int n) {
  if (n <= 10) {
    const auto k = static_cast<KeyCode>((n - 1) << 8);
    return {static_cast<KeyCode>(KeyF1 + k), static_cast<KeyCode>(KeyShiftF1 + k),
            static_cast<KeyCode>(KeyCtrlF1 + k), static_cast<KeyCode>(KeyAltF1 + k), false};
  }
  return n == 11 ? KeySet{KeyF11, KeyShiftF11, KeyCtrlF11, KeyAltF11, false}
                 : KeySet{KeyF12, KeyShiftF12, KeyCtrlF12, KeyAltF12, false};
}
// A key that already carries its Shift (rxvt's shifted function keys).
constexpr KeySet Only(KeyCode k) {
  return {k, k, NoKey, NoKey, true};
}

constexpr KeySet UpKeys = Cursor(KeyUp, KeyCtrlUp, KeyAltUp);
constexpr KeySet DownKeys = Cursor(KeyDown, KeyCtrlDown, KeyAltDown);
constexpr KeySet RightKeys = Cursor(KeyRight, KeyCtrlRight, KeyAltRight);
constexpr KeySet LeftKeys = Cursor(KeyLeft, KeyCtrlLeft, KeyAltLeft);
constexpr KeySet HomeKeys = Cursor(KeyHome, KeyCtrlHome, KeyAltHome);
constexpr KeySet EndKeys = Cursor(KeyEnd, KeyCtrlEnd, KeyAltEnd);
constexpr KeySet CenterKeys = Cursor(KeyCenter, KeyCtrlCenter, NoKey);
constexpr KeySet InsKeys = Cursor(KeyIns, KeyCtrlIns, KeyAltIns);
constexpr KeySet DelKeys = Cursor(KeyDel, KeyCtrlDel, KeyAltDel);
constexpr KeySet PgUpKeys = Cursor(KeyPgUp, KeyCtrlPgUp, KeyAltPgUp);
constexpr KeySet PgDnKeys = Cursor(KeyPgDn, KeyCtrlPgDn, KeyAltPgDn);

struct LetterKey {
  char final;
  KeySet keys;
};
// CSI and SS3 finals.
constexpr std::array<LetterKey, 11> LetterKeys = {{
    {'A', UpKeys},
    {'B', DownKeys},
    {'C', RightKeys},
    {'D', LeftKeys},
    {'H', HomeKeys},
    {'F', EndKeys},
    {'E', CenterKeys},
    {'P', Fkey(1)},
    {'Q', Fkey(2)},
    {'R', Fkey(3)},
    {'S', Fkey(4)},
}};

struct TildeKey {
  int number;
  KeySet keys;
};
constexpr std::array<TildeKey, 28> TildeKeys = {{
    {1, HomeKeys},          {2, InsKeys},           {3, DelKeys},           {4, EndKeys},
    {5, PgUpKeys},          {6, PgDnKeys},          {7, HomeKeys},          {8, EndKeys},
    {11, Fkey(1)},          {12, Fkey(2)},          {13, Fkey(3)},          {14, Fkey(4)},
    {15, Fkey(5)},          {17, Fkey(6)},          {18, Fkey(7)},          {19, Fkey(8)},
    {20, Fkey(9)},          {21, Fkey(10)},         {23, Fkey(11)},         {24, Fkey(12)},
    {25, Only(KeyShiftF3)}, {26, Only(KeyShiftF4)}, {28, Only(KeyShiftF5)}, {29, Only(KeyShiftF6)},
    {31, Only(KeyShiftF7)}, {32, Only(KeyShiftF8)}, {33, Only(KeyShiftF9)}, {34, Only(KeyShiftF10)},
}};

// SS3 keypad keys in application mode.
constexpr std::array<std::pair<char, KeyCode>, 18> KeypadKeys = {{
    {'M', KeyPadEnter},
    {'j', KeyPadStar},
    {'k', KeyPadPlus},
    {'l', KeyComma},
    {'m', KeyPadMinus},
    {'n', KeyPadDot},
    {'o', KeySlash},
    {'p', KeyPad0},
    {'q', KeyPad1},
    {'r', KeyPad2},
    {'s', KeyPad3},
    {'t', KeyPad4},
    {'u', KeyPad5},
    {'v', KeyPad6},
    {'w', KeyPad7},
    {'x', KeyPad8},
    {'y', KeyPad9},
    {'X', KeyEquals},
}};

constexpr int ShiftBit = 1, AltBit = 2, CtrlBit = 4;

KeyCode Resolve(const KeySet& k, int mods) {
  bool shift = mods & ShiftBit, alt = mods & AltBit, ctrl = mods & CtrlBit;
  if (ctrl && alt) return NoKey;
  if (shift && !k.shiftFolds && (ctrl || alt)) return NoKey;
  if (ctrl) return k.ctrl;
  if (alt) return k.alt;
  if (shift) return k.shift;
  return k.plain;
}

// Modifier parameter to bit set (1 or absent: none).
int ModsOf(int param) {
  if (param <= 1) return 0;
  int bits = param - 1;
  int mods = bits & (ShiftBit | AltBit | CtrlBit);
  if (bits & 8) mods |= AltBit;
  return mods;
}

// Outcome of parsing one unit at the front of the pending bytes.
struct Unit {
  enum Kind { Incomplete, Done, TooLong } kind = Incomplete;
  std::size_t length = 0;
  std::optional<DecodedInput> input;
};

Unit DoneKey(std::size_t length, KeyCode key) {
  Unit u{Unit::Done, length, std::nullopt};
  if (key != NoKey) u.input = DecodedInput{false, key, {}};
  return u;
}
Unit Dropped(std::size_t length) {
  return {Unit::Done, length, std::nullopt};
}

std::optional<MouseReport> MouseFrom(int b, int x, int y, bool release, bool sgr) {
  if (b & 128) return std::nullopt;
  MouseReport r;
  r.row = y;
  r.column = x;
  r.button = b & 3;
  if (b & 64) {
    if (b & 32 || r.button > 1) return std::nullopt;
    if (release) return std::nullopt;
    r.action = r.button == 0 ? MouseReport::Action::WheelUp : MouseReport::Action::WheelDown;
    r.button = 3;
    return r;
  }
  if (b & 32) {
    r.action = MouseReport::Action::Motion;
  } else if (release || (!sgr && r.button == 3)) {
    r.action = MouseReport::Action::Release;
  } else {
    if (r.button == 3) return std::nullopt;
    r.action = MouseReport::Action::Press;
  }
  if (x < 1 || y < 1) return std::nullopt;
  return r;
}

Unit MouseUnit(std::size_t length, std::optional<MouseReport> r) {
  Unit u{Unit::Done, length, std::nullopt};
  if (r) u.input = DecodedInput{true, 0, *r};
  return u;
}

constexpr std::size_t MaxSequence = 64;

// A CSI sequence read once into its parts: an optional private prefix, up to
// four numbers separated by ';' and the final byte. The handlers below take
// it by its final byte.
struct CsiSequence {
  char prefix = 0;                             // '<', '=', '>' or '?' before the numbers
  std::array<int, 4> numbers{-1, -1, -1, -1};  // -1: left empty
  int count = 0;                               // numbers given; 0 without parameters
  // Only digits and ';' after the prefix, and at most four numbers; any other
  // byte (an intermediate, ':', a second prefix) makes a sequence that no
  // handler takes.
  bool wellFormed = true;
  char final = 0;
  std::size_t length = 0;  // of the whole unit
};

// Numbers are read up to NumberCeiling (larger ones stay at it); a sequence
// with a number past its handler's bound is dropped. The bounds lie far above
// any key number, modifier or screen position.
constexpr int NumberCeiling = 10'000'000;
constexpr int MaxKeyNumber = 100'009;
constexpr int MaxMouseNumber = 1'000'009;

bool NumbersWithin(const CsiSequence& csi, int bound) {
  for (int k = 0; k < csi.count; ++k)
    if (csi.numbers[static_cast<std::size_t>(k)] > bound) return false;
  return true;
}

// Reads a CSI sequence from s[start] (just after ESC [) into csi; true when
// it is complete. Else `unfinished` is what the bytes make: Incomplete (more
// to come), TooLong, or, broken off by ESC or a control byte, dropped up to
// that byte.
bool ReadCsi(std::string_view s, std::size_t start, CsiSequence& csi, Unit& unfinished) {
  std::size_t i = start;
  while (i < s.size()) {
    const auto c = static_cast<std::uint8_t>(s[i]);
    if (c == '$' || c < 0x20 || c > 0x3F) break;  // '$': rxvt's Shift suffix, taken as a final
    ++i;
    if (i - start > MaxSequence) {
      unfinished = {Unit::TooLong, i, std::nullopt};
      return false;
    }
  }
  if (i >= s.size()) {
    unfinished = {};
    return false;
  }
  const auto final = static_cast<std::uint8_t>(s[i]);
  if ((final < 0x40 && final != '$') || final > 0x7E) {
    unfinished = Dropped(i);
    return false;
  }
  csi.final = static_cast<char>(final);
  csi.length = i + 1;
  std::string_view params = s.substr(start, i - start);
  if (!params.empty() && params[0] >= '<' && params[0] <= '?') {
    csi.prefix = params[0];
    params.remove_prefix(1);
  }
  if (!params.empty()) csi.count = 1;
  for (char c : params) {
    if (c == ';' && csi.count < 4) {
      ++csi.count;
    } else if (c >= '0' && c <= '9') {
      int& n = csi.numbers[static_cast<std::size_t>(csi.count - 1)];
      n = std::min(std::max(n, 0) * 10 + (c - '0'), NumberCeiling);
    } else {
      csi.wellFormed = false;
      break;
    }
  }
  return true;
}

// SGR mouse report: CSI < b ; x ; y M (press or motion) or m (release).
Unit CsiSgrMouse(const CsiSequence& csi) {
  if (csi.count != 3 || (csi.final != 'M' && csi.final != 'm') ||
      !NumbersWithin(csi, MaxMouseNumber))
    return Dropped(csi.length);
  const auto number = [&csi](std::size_t k) { return std::max(csi.numbers[k], 0); };
  return MouseUnit(csi.length, MouseFrom(number(0), number(1), number(2), csi.final == 'm', true));
}

// The key with the sequence's first number in the tilde table.
Unit NumberedKey(const CsiSequence& csi, int mods) {
  for (const auto& t : TildeKeys)
    if (t.number == csi.numbers[0]) return DoneKey(csi.length, Resolve(t.keys, mods));
  return Dropped(csi.length);
}

// CSI n ~ and CSI n ; m ~: the key numbered n with modifier m.
Unit CsiTildeKey(const CsiSequence& csi, int extraMods) {
  if (csi.count < 1 || csi.count > 2) return Dropped(csi.length);
  const int mods = csi.count == 2 ? ModsOf(csi.numbers[1]) : 0;
  return NumberedKey(csi, mods | extraMods);
}

// rxvt's modifier suffixes: CSI n $ Shift, CSI n ^ Ctrl, CSI n @ Ctrl+Shift
// of the CSI n ~ key.
Unit CsiRxvtSuffixKey(const CsiSequence& csi, int extraMods) {
  if (csi.count != 1) return Dropped(csi.length);
  const int mods = csi.final == '$' ? ShiftBit : csi.final == '^' ? CtrlBit : CtrlBit | ShiftBit;
  return NumberedKey(csi, mods | extraMods);
}

// rxvt's Shift+cursor keys: CSI a/b/c/d, without parameters.
Unit CsiRxvtShiftCursor(const CsiSequence& csi, int extraMods) {
  if (csi.count != 0) return Dropped(csi.length);
  const KeySet* k[] = {&UpKeys, &DownKeys, &RightKeys, &LeftKeys};
  return DoneKey(csi.length, Resolve(*k[csi.final - 'a'], ShiftBit | extraMods));
}

// CSI A..S (cursor, Home, End, F1..F4), plain or as CSI 1 ; m A.
Unit CsiLetterKey(const CsiSequence& csi, int extraMods) {
  for (const auto& l : LetterKeys) {
    if (l.final != csi.final) continue;
    if (csi.count > 2 || (csi.count >= 1 && csi.numbers[0] > 1)) return Dropped(csi.length);
    const int mods = csi.count == 2 ? ModsOf(csi.numbers[1]) : 0;
    return DoneKey(csi.length, Resolve(l.keys, mods | extraMods));
  }
  return Dropped(csi.length);
}

// A CSI sequence starting at s[start] (just after ESC [).
Unit ParseCsi(std::string_view s, std::size_t start, bool alt) {
  std::size_t i = start;
  if (i >= s.size()) return {};
  // The X10 mouse report: CSI M and three bytes.
  if (s[i] == 'M') {
    if (s.size() < i + 4) return {};
    int b = static_cast<std::uint8_t>(s[i + 1]) - 32;
    int x = static_cast<std::uint8_t>(s[i + 2]) - 32;
    int y = static_cast<std::uint8_t>(s[i + 3]) - 32;
    return MouseUnit(i + 4, b < 0 ? std::nullopt : MouseFrom(b, x, y, false, false));
  }
  // The Linux console's F1..F5: CSI [ A..E.
  if (s[i] == '[') {
    if (s.size() < i + 2) return {};
    char c = s[i + 1];
    if (c >= 'A' && c <= 'E') {
      KeyCode k = Resolve(Fkey(c - 'A' + 1), alt ? AltBit : 0);
      return DoneKey(i + 2, k);
    }
    return Dropped(c == EscByte ? i + 1 : i + 2);
  }
  CsiSequence csi;
  if (Unit unfinished; !ReadCsi(s, start, csi, unfinished)) return unfinished;
  if (!csi.wellFormed) return Dropped(csi.length);
  if (csi.prefix == '<') return CsiSgrMouse(csi);
  if (csi.prefix != 0 || !NumbersWithin(csi, MaxKeyNumber)) return Dropped(csi.length);
  const int extra = alt ? AltBit : 0;
  switch (csi.final) {
    case '~':
      return CsiTildeKey(csi, extra);
    case '$':
    case '^':
    case '@':
      return CsiRxvtSuffixKey(csi, extra);
    case 'Z':
      return DoneKey(csi.length, csi.count == 0 && !alt ? KeyShiftTab : NoKey);
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      return CsiRxvtShiftCursor(csi, extra);
    default:
      return CsiLetterKey(csi, extra);
  }
}

// An SS3 sequence starting at s[start] (just after ESC O).
Unit ParseSs3(std::string_view s, std::size_t start, bool alt) {
  std::size_t i = start;
  int mod = -1;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) {
    if (s[i] != ';') mod = (mod < 0 ? 0 : mod * 10) + (s[i] - '0');
    if (mod > 1000) return Dropped(i + 1);
    ++i;
  }
  if (i >= s.size()) return {};
  char final = s[i];
  std::size_t length = i + 1;
  if (static_cast<std::uint8_t>(final) < 0x40 || static_cast<std::uint8_t>(final) > 0x7E) {
    return Dropped(i);
  }
  int mods = ModsOf(mod) | (alt ? AltBit : 0);
  if (final >= 'a' && final <= 'd') {
    const KeySet* k[] = {&UpKeys, &DownKeys, &RightKeys, &LeftKeys};
    return DoneKey(length, Resolve(*k[final - 'a'], CtrlBit | mods));
  }
  for (const auto& l : LetterKeys) {
    if (l.final == final) return DoneKey(length, Resolve(l.keys, mods));
  }
  for (const auto& [c, key] : KeypadKeys) {
    if (c == final) return DoneKey(length, mods == 0 ? key : NoKey);
  }
  return Dropped(length);
}

int Utf8Length(std::uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

Unit ParseUtf8(std::string_view s) {
  auto b = static_cast<std::uint8_t>(s[0]);
  int len = Utf8Length(b);
  if (len == 0) return Dropped(1);
  char32_t cp = b & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    if (static_cast<std::size_t>(k) >= s.size()) return {};
    auto c = static_cast<std::uint8_t>(s[static_cast<std::size_t>(k)]);
    if ((c & 0xC0) != 0x80) return Dropped(static_cast<std::size_t>(k));
    cp = (cp << 6) | (c & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are invalid.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return Dropped(static_cast<std::size_t>(len));
  }
  std::uint8_t byte = 0;
  KeyCode key = TypedCharKey;
  if (UnicodeToCp437(cp, byte)) {
    if (byte < 0x80) return Dropped(static_cast<std::size_t>(len));
    key = byte;
  } else if (ShowsAsPlaceholder(cp)) {
    return Dropped(static_cast<std::size_t>(len));
  }
  Unit u = DoneKey(static_cast<std::size_t>(len), key);
  u.input->ch = cp;
  return u;
}

Unit ParseUnit(std::string_view s) {
  auto b = static_cast<std::uint8_t>(s[0]);
  if (b != EscByte) {
    if (b < 0x80) return DoneKey(1, SingleByteKey(b));
    return ParseUtf8(s);
  }
  if (s.size() < 2) return {};
  char c = s[1];
  if (c == '[') return ParseCsi(s, 2, false);
  if (c == 'O') return ParseSs3(s, 2, false);
  if (c == EscByte) {
    if (s.size() < 3) return {};
    if (s[2] == '[' || s[2] == 'O') {
      if (s.size() < 4) return {};
      Unit inner = s[2] == '[' ? ParseCsi(s, 3, true) : ParseSs3(s, 3, true);
      return inner;
    }
    return DoneKey(1, KeyEsc);
  }
  auto cb = static_cast<std::uint8_t>(c);
  if (cb >= 0x80) return Dropped(1);  // no Alt code: the character comes alone
  return DoneKey(2, AltByteKey(cb));
}

}  // namespace

KeyCode SingleByteKey(std::uint8_t b) {
  switch (b) {
    case 0x00:
      return KeyCtrlAt;
    case 0x08:
    case 0x7F:
      return KeyBackspace;
    case 0x09:
      return KeyTab;
    case 0x0A:
      return KeyCtrlJ;
    case 0x0D:
      return KeyEnter;
    case 0x1C:
      return KeyCtrlBackslash;
    case 0x1D:
      return KeyCtrlRightBracket;
    case 0x1E:
      return KeyCtrlCaret;
    case 0x1F:
      return KeyCtrlUnderscore;
    default:
      break;
  }
  if (b >= 0x01 && b <= 0x1A)
    return static_cast<KeyCode>(ScanCodeOf(static_cast<std::uint8_t>('a' + b - 1)) << 8 | b);
  if (b >= 0x20 && b < 0x7F) return static_cast<KeyCode>(ScanCodeOf(b) << 8 | b);
  return NoKey;
}

KeyCode AltByteKey(std::uint8_t b) {
  switch (b) {
    case 0x08:
    case 0x7F:
      return KeyAltBackspace;
    case 0x0D:
      return KeyAltEnter;
    case 0x09:
      return KeyAltTab;
    case ' ':
      return KeySpace;
    default:
      break;
  }
  if (b <= 0x20 || b >= 0x7F) return NoKey;
  std::uint8_t scan = ScanCodeOf(b);
  if (scan == 0) return NoKey;
  if (scan >= 0x02 && scan <= 0x0D) return static_cast<KeyCode>((scan + 0x76) << 8);
  return static_cast<KeyCode>(scan << 8);
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<DecodedInput>& out) {
  pending_.append(bytes);
  std::size_t pos = 0;
  while (pos < pending_.size()) {
    if (discarding_) {
      // The rest of an overlong sequence, up to its final byte.
      auto c = static_cast<std::uint8_t>(pending_[pos]);
      if (c >= 0x20 && c <= 0x7E) ++pos;
      if (c < 0x20 || c > 0x3F) discarding_ = false;
      continue;
    }
    Unit u = ParseUnit(std::string_view(pending_).substr(pos));
    if (u.kind == Unit::Incomplete) break;
    if (u.kind == Unit::TooLong) discarding_ = true;
    if (u.input) out.push_back(*u.input);
    pos += u.length == 0 ? 1 : u.length;
  }
  pending_.erase(0, pos);
}

void KeyDecoder::Expire(std::vector<DecodedInput>& out) {
  discarding_ = false;
  auto key = [&out](KeyCode k) { out.push_back(DecodedInput{false, k, {}}); };
  while (!pending_.empty()) {
    if (pending_.size() >= 2 && pending_[0] == EscByte && pending_[1] == EscByte) {
      key(KeyEsc);
      pending_.erase(0, 1);
      continue;
    }
    if (pending_ == "\x1b") {
      key(KeyEsc);
    } else if (pending_ == "\x1b[") {
      key(KeyAltLeftBracket);
    } else if (pending_ == "\x1bO") {
      key(KeyAltO);
    }
    pending_.clear();
  }
}

bool IsDecodedKey(KeyCode key) {
  static const std::array<bool, 65536> table = [] {
    std::array<bool, 65536> t{};
    auto add = [&t](KeyCode k) {
      if (k != NoKey) t[k] = true;
    };
    auto addSet = [&](const KeySet& k) {
      for (KeyCode c : {k.plain, k.shift, k.ctrl, k.alt}) add(c);
    };
    for (int b = 0; b < 0x80; ++b) {
      add(SingleByteKey(static_cast<std::uint8_t>(b)));
      add(AltByteKey(static_cast<std::uint8_t>(b)));
    }
    for (int b = 0x80; b < 0x100; ++b) add(static_cast<KeyCode>(b));
    add(TypedCharKey);
    for (const auto& l : LetterKeys) addSet(l.keys);
    for (const auto& tk : TildeKeys) addSet(tk.keys);
    for (int n = 1; n <= 12; ++n) addSet(Fkey(n));
    for (const auto& kp : KeypadKeys) add(kp.second);
    for (KeyCode k : {KeyEsc, KeyShiftTab, KeyUp, KeyDown, KeyAltLeftBracket, KeyAltO}) {
      add(k);
    }
    return t;
  }();
  return table[key];
}
