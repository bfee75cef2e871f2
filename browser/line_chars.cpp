// Design note: a character cut by a page's end.
//
// Text stops where its line end begins: at the end byte, or at a `before`
// partner right before it; a page that ends with a `before` byte holds it
// back, and the next call decides it by the next page's first byte.
//
// The line's bytes come a page at a time (LineTextAtScan). A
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
#include <cstring>

#include "browser/byte_scan.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/unicode_text.h"

LineBytes LineTextAtScan(FileWindow& file, const LineEndRule& rule) {
  const std::span<const std::uint8_t> bytes = file.BytesAtScan();
  if (bytes.empty()) return {};
  const std::uint8_t mask = file.CharMask();
  const std::size_t n = bytes.size();
  std::size_t k = FindMaskedByte(bytes.data(), n, mask, rule.end);
  if (rule.before == NoPartner) return {bytes.first(k), k < n};
  if (k < n) {
    if (k > 0 && (bytes[k - 1] & mask) == rule.before) --k;
    return {bytes.first(k), true};
  }
  if ((bytes[n - 1] & mask) != rule.before) return {bytes, false};
  if (n > 1) return {bytes.first(n - 1), false};
  // A lone `before` byte at the end of its page: the next byte decides.
  const std::int64_t pos = file.ScanPos();
  const bool ends = file.ByteAt(pos + 1) == rule.end;
  file.SetScanPos(pos);
  if (ends) return {{}, true};
  return {file.BytesAtScan(), false};
}

bool LineChars::Refill() {
  if (ended_) return false;
  const LineBytes line = LineTextAtScan(file_, rule_);
  bytes_ = line.bytes;
  k_ = 0;
  ended_ = line.ended || line.bytes.empty();
  return !bytes_.empty();
}

bool LineChars::NextDecoded(LineChar& c) {
  FileWindow& file = file_;
  const std::size_t left = bytes_.size() - k_;
  Utf8Char u = DecodeUtf8Char(bytes_.data() + k_, left);
  const std::uint8_t lead = bytes_[k_];
  if (u.status == Utf8Status::Cut && !ended_) {
    std::array<std::uint8_t, 4> sequence{};
    std::copy_n(bytes_.data() + k_, left, sequence.begin());
    const std::int64_t pos = file.ScanPos();
    for (std::size_t j = left; j < sequence.size(); ++j)
      sequence[j] = file.ByteAt(pos + static_cast<std::int64_t>(j));
    u = DecodeUtf8Char(sequence.data(), sequence.size());
    file.SetScanPos(pos + static_cast<std::int64_t>(u.length));
    bytes_ = {};
    k_ = 0;
  } else {
    k_ += u.length;
    file.MoveScan(file.ScanPos() + static_cast<std::int64_t>(u.length));
  }
  std::uint8_t glyph = lead;
  if (u.Valid() && (!glyphs_ || !UnicodeToCp437(u.cp, glyph))) glyph = Utf8Placeholder;
  c = {glyph, u.length, u.Valid() ? u.cp : char32_t{lead}, !u.Valid()};
  return true;
}

namespace {

constexpr std::size_t RunBytes = 64;

}  // namespace

std::span<const std::uint8_t> LineChars::TakeTextRun() {
  if (k_ == bytes_.size() && !Refill()) return {};
  const std::uint8_t* p = bytes_.data();
  const std::size_t from = k_;
  // About RunBytes, ended before a byte that is no continuation byte, so no
  // sequence is cut: a row takes few of a long line's bytes.
  std::size_t n = bytes_.size();
  bool cut = false;
  if (n - from > RunBytes) {
    std::size_t end = from + RunBytes;
    while (end < n && (p[end] & 0xC0) == 0x80) ++end;
    cut = end < n;
    n = end;
  }
  std::size_t k = from;
  // Eight bytes at a time: a byte of a word is a tab or a Ctrl-Z when it
  // matches one of them (the zero-byte test of word ^ pattern).
  constexpr std::uint64_t Ones = 0x0101010101010101, Highs = 0x8080808080808080;
  const auto hasZero = [](std::uint64_t v) { return ((v - Ones) & ~v & Highs) != 0; };
  for (; k + 8 <= n; k += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + k, 8);
    if (hasZero(word ^ (Ones * 0x09)) || hasZero(word ^ (Ones * 0x1A))) break;
  }
  while (k < n && p[k] != 0x09 && p[k] != 0x1A) ++k;
  if (k == n && !cut && !ended_) {
    // A lead among the last three bytes whose sequence runs past them.
    for (std::size_t j = n; j > from && j + 3 >= n;) {
      const std::uint8_t b = p[--j];
      if (b < 0x80) break;
      if (b < 0xC0) continue;
      const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      if (j + length > n) k = j;
      break;
    }
  }
  k_ = k;
  file_.MoveScan(file_.ScanPos() + static_cast<std::int64_t>(k - from));
  return bytes_.subspan(from, k - from);
}
