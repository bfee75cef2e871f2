// A window's frame and headers (see window_frame.h).
#include "toolkit/windows/window_frame.h"

namespace {

bool IsTopHeader(const Header& h) {
  return h.pos == HeaderPos::TopLeft || h.pos == HeaderPos::TopCentre ||
         h.pos == HeaderPos::TopRight;
}

// Where a header's text stands on its frame line (window column, the text
// cut to fit); false when nothing of it shows.
bool PlaceHeader(const Header& hd, int w, PString& text, int& start) {
  if (hd.text.empty()) return false;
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
  if (start < 1) {
    if (static_cast<std::size_t>(1 - start) >= text.size()) return false;
    text.erase(0, static_cast<std::size_t>(1 - start));
    start = 1;
  }
  if (start > w) return false;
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
    if (clearInside) PutChars(' ', o.Width() - 2, r, o.left + 1, fillAttr);
    PutChars(chars[7], 1, r, o.right, frameAttr);
  }
  PutChars(chars[1], 1, o.bottom, o.left, frameAttr);
  PutChars(chars[5], o.Width() - 2, o.bottom, o.left + 1, frameAttr);
  PutChars(chars[3], 1, o.bottom, o.right, frameAttr);
}

int FrameHeaders::Add(std::string_view text, HeaderPos pos, int offset, ColorPair attr) {
  headers_.push_back(Header{Cut(text, 255), pos, offset, attr});
  return static_cast<int>(headers_.size()) - 1;
}

const Header& FrameHeaders::Get(int index) const {
  static const Header none;
  return index >= 0 && index < Count() ? headers_[static_cast<std::size_t>(index)] : none;
}

bool FrameHeaders::SetText(int index, std::string_view text) {
  if (index < 0 || index >= Count()) return false;
  headers_[static_cast<std::size_t>(index)].text = Cut(text, 255);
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
    if (PlaceHeader(hd, innerWidth, text, start))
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
        wc < start + static_cast<int>(text.size()))
      return i;
  }
  return -1;
}
