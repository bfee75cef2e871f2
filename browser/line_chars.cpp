// Design note: a character cut by a page's end.
//
// The line's bytes come a page at a time (LineModel::LineBytesAtScan). A
// UTF-8 sequence may begin in one page and end in the next, so a multibyte
// lead that decodes as invalid within the last three bytes of a page is
// decoded again with the bytes that follow it in the file, read through the
// scan cursor. A line end (ASCII) or the end of the file among them makes
// the sequence invalid, so a character never takes a line end with it. Since
// those reads may load another page, the page bytes are asked for afresh
// after such a character.
#include "browser/line_chars.h"

#include <algorithm>
#include <array>

#include "toolkit/host/cp437.h"

bool LineChars::Refill() {
  if (ended_) return false;
  const LineBytes line = lines_.LineBytesAtScan();
  bytes_ = line.bytes;
  k_ = 0;
  ended_ = line.ended || line.bytes.empty();
  return !bytes_.empty();
}

bool LineChars::NextDecoded(LineChar& c) {
  FileWindow& file = lines_.File();
  const std::size_t left = bytes_.size() - k_;
  Utf8Glyph g = DecodeUtf8Glyph(bytes_.data() + k_, left);
  if (g.length == 1 && left < 4 && !ended_) {
    std::array<std::uint8_t, 4> sequence{};
    std::copy_n(bytes_.data() + k_, left, sequence.begin());
    const std::int64_t pos = file.ScanPos();
    for (std::size_t j = left; j < sequence.size(); ++j)
      sequence[j] = file.ByteAt(pos + static_cast<std::int64_t>(j));
    g = DecodeUtf8Glyph(sequence.data(), sequence.size());
    file.SetScanPos(pos + static_cast<std::int64_t>(g.length));
    bytes_ = {};
    k_ = 0;
  } else {
    k_ += g.length;
    file.MoveScan(file.ScanPos() + static_cast<std::int64_t>(g.length));
  }
  c = {g.byte, static_cast<std::uint8_t>(g.length)};
  return true;
}
