// A window's frame and headers (see window_frame.h).
#include "toolkit/windows/window_frame.h"

#include <algorithm>

#include "toolkit/host/text_columns.h"

namespace {

// Draws the box around a window, and keeps, draws and finds the texts on its top and bottom lines.
// FrameHeaders stores headers unplaced; Draw and At both run them through PlaceHeader for the
// inner width given, so a hit test agrees with the picture as long as both get the same width.
// UTF-8 text takes its own way through PlaceUtf8Header, and HeaderColumns gives the width taken
// either way. Columns 0 and w + 1 are the corners, and a placed text keeps to 1..w.
bool IsTopHeader(const Header& h) {
  return h.pos == HeaderPos::TopLeft || h.pos == HeaderPos::TopCentre ||
         h.pos == HeaderPos::TopRight;
}

// With w 20 and a text of 5, TopRight at offset 2 starts at 15 and ends at 19, two left of the
// corner at 21. Centred at offset 0 it starts at 17 / 2 = 8, the odd spare column falling on the
// right.
int StartOf(const Header& hd, int w, int len) {
  switch (hd.pos) {
    case HeaderPos::TopLeft:
    case HeaderPos::BottomLeft:
      return hd.offset;
    case HeaderPos::TopRight:
    case HeaderPos::BottomRight:
      return w + 2 - hd.offset - len;
    default:
      return (w + 2 - len) / 2 + hd.offset;
  }
}

// A UTF-8 header by its columns: cut at its end to what fits (a cluster the
// edge cuts shows placeholders), placed as a CP437 one of as many columns.
bool PlaceUtf8Header(const Header& hd, int w, PString& text, int& start) {
  const int len = static_cast<int>(std::min<std::int64_t>(TextColumns(hd.text), w));
  // A start left of column 1 moves the whole text right, while PlaceHeader trims a CP437 text
  // there instead.
  start = std::max(StartOf(hd, w, len), 1);
  if (start > w || len <= 0) return false;
  text = hd.text;
  return true;
}

// The columns a placed header takes.
int HeaderColumns(const Header& hd, const PString& text, int w, int start) {
  if (!hd.utf8) return static_cast<int>(text.size());
  // The text itself is still whole here, so this count is what keeps it off the right corner.
  return static_cast<int>(std::min<std::int64_t>(TextColumns(text), w - start + 1));
}

// Where a header's text stands on its frame line (window column, the text
// cut to fit); false when nothing of it shows.
bool PlaceHeader(const Header& hd, int w, PString& text, int& start) {
  if (hd.text.empty()) return false;
  if (hd.utf8) return PlaceUtf8Header(hd, w, text, start);
  text = Cut(hd.text, static_cast<std::size_t>(w));
  const int len = static_cast<int>(text.size());
  switch (hd.pos) {
    case HeaderPos::TopLeft:
    case HeaderPos::BottomLeft:
      start = hd.offset;
      break;
    case HeaderPos::TopRight:
    case HeaderPos::BottomRight:
      start = w + 2 - hd.offset - len;
      break;
    default:
      start = (w + 2 - len) / 2 + hd.offset;
      break;
  }
  // Characters left of column 1 are dropped: a start of -2 loses the first three, and the rest
  // stands at column 1.
  if (start < 1) {
    if (static_cast<std::size_t>(1 - start) >= text.size()) return false;
    text.erase(0, static_cast<std::size_t>(1 - start));
    start = 1;
  }
  if (start > w) return false;
  // From start to column w there are w - start + 1 cells: with w 20 and start 18, three characters
  // remain.
  text = Cut(text, static_cast<std::size_t>(w - start + 1));
  return !text.empty();
}

}  // namespace

void DrawFrameLines(const Rect& o, const FrameChars& chars, std::uint8_t frameAttr,
                    std::uint8_t fillAttr, bool clearInside) {
  PutChars(chars[0], 1, o.top, o.left, frameAttr);
  PutChars(chars[4], o.Width() - 2, o.top, o.left + 1, frameAttr);
  PutChars(chars[2], 1, o.top, o.right, frameAttr);
  for (int r = o.top + 1; r < o.bottom; ++r) {
    PutChars(chars[6], 1, r, o.left, frameAttr);
    // Without clearInside the inside cells are left as they are, so a frame can be redrawn around
    // its contents.
    if (clearInside) PutChars(' ', o.Width() - 2, r, o.left + 1, fillAttr);
    PutChars(chars[7], 1, r, o.right, frameAttr);
  }
  PutChars(chars[1], 1, o.bottom, o.left, frameAttr);
  PutChars(chars[5], o.Width() - 2, o.bottom, o.left + 1, frameAttr);
  PutChars(chars[3], 1, o.bottom, o.right, frameAttr);
}

int FrameHeaders::Add(std::string_view text, HeaderPos pos, int offset, ColorPair attr, bool utf8) {
  // A cut at 255 bytes could split a UTF-8 sequence, so such text is stored whole and limited by
  // columns when placed.
  headers_.push_back(Header{utf8 ? PString(text) : Cut(text, 255), pos, offset, attr, utf8});
  return static_cast<int>(headers_.size()) - 1;
}

// The reference points into the vector, so a later Add or Clear can invalidate it.
const Header& FrameHeaders::Get(int index) const {
  static const Header none;
  return index >= 0 && index < Count() ? headers_[static_cast<std::size_t>(index)] : none;
}

bool FrameHeaders::SetText(int index, std::string_view text) {
  if (index < 0 || index >= Count()) return false;
  Header& hd = headers_[static_cast<std::size_t>(index)];
  hd.text = hd.utf8 ? PString(text) : Cut(text, 255);
  return true;
}

bool FrameHeaders::SetAttr(int index, ColorPair attr) {
  if (index < 0 || index >= Count()) return false;
  headers_[static_cast<std::size_t>(index)].attr = attr;
  return true;
}

void FrameHeaders::Draw(bool top, int row, int columnOrigin, int innerWidth) const {
  for (const Header& hd : headers_) {
    if (top != IsTopHeader(hd)) continue;
    PString text;
    int start = 0;
    if (!PlaceHeader(hd, innerWidth, text, start)) continue;
    if (hd.utf8)
      PutUtf8Text(text, HeaderColumns(hd, text, innerWidth, start), row, columnOrigin + start,
                  PickAttribute(hd.attr));
    else
      PutText(text, row, columnOrigin + start, PickAttribute(hd.attr));
  }
}

int FrameHeaders::At(bool top, int wc, int innerWidth) const {
  for (int i = 0; i < Count(); ++i) {
    const Header& hd = headers_[static_cast<std::size_t>(i)];
    if (top != IsTopHeader(hd)) continue;
    PString text;
    int start = 0;
    if (PlaceHeader(hd, innerWidth, text, start) && wc >= start &&
        wc < start + HeaderColumns(hd, text, innerWidth, start))
      return i;
  }
  return -1;
}
