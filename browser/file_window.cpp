// Design note: the page cache and the scan cursor.
//
// Pages. An entry holds one 4096-byte page of the file; a page lives in at
// most one entry. A lookup that hits refreshes the entry's use stamp; a miss
// reads the page into the victim: the entry with the smallest stamp, the first
// of equal ones. The use counter runs to 0xFFFF, then every stamp drops to 0
// (so the first entry goes next). A small direct-mapped table guesses the
// entry of a page; the guess is checked, so the result is always the entry
// the first-to-last scan would find.
//
// Reading ahead. A long walk (counting lines, stepping towards a far
// position, the search) declares the pages it will read next. A miss then
// reads the run of consecutive uncached pages up to that limit in one call
// into the entries that the same number of single misses would have chosen
// (the smallest stamps, in order), capped so that the counter cannot wrap
// inside the run. The walk reaches those pages as hits and stamps them as it
// goes, so the table ends as page-by-page reading would leave it.
//
// The file as opened. LastPos is fixed when the file is opened: a page read
// never asks for bytes past it, so a file that grows shows its old end, and a
// read that returns fewer bytes than the page held (the file shrank) is a read
// error. A failed page is never claimed by its entry; the handler may throw
// to abandon the operation. When it returns, that page reads as zeros.
//
// LastPos comes from the bytes the file holds when it is opened, not from
// the size it states: a file of the kernel's (/sys: size 4096, five bytes of
// text) shows its five bytes, where the stated size gave a blank window and
// a read error at the first page down. A file that holds its size keeps it,
// so a file that shrinks later while it is viewed still gives the read error
// and no shrink goes unnoticed; one that holds nothing is an empty file.
//
// The cursor keeps the file positions [low, end) that base holds; loops scan
// the page bytes directly and only reload at the page ends.
#include "browser/file_window.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "browser/byte_scan.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/scatter_read.h"

namespace {

constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t LF = 0x0A;
constexpr int AheadRun = 128;  // pages read in one call at most

const std::array<std::uint8_t, PageSize>& ZeroPage() {
  static const std::array<std::uint8_t, PageSize> zero{};
  return zero;
}

}  // namespace

PString OpenErrorText() {
  return Cp437("Datei kann nicht geöffnet werden");
}
PString EmptyFileText() {
  return Cp437("Datei ist leer");
}
PString ReadErrorText() {
  return Cp437("Fehler beim Lesen der Datei");
}
PString NotFoundText() {
  return Cp437("Suchstring nicht gefunden");
}

FileWindow::FileWindow() {
  hint_.fill(-1);
}

FileWindow::~FileWindow() {
  for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) FreeBlock(it->buffer);
  pages_.clear();
  CloseFile();
}

void FileWindow::FreePages() {
  for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) FreeBlock(it->buffer);
  pages_.clear();
  hint_.fill(-1);
}

DosResult FileWindow::Create(std::int64_t heapBudget) {
  FreePages();
  const std::int64_t largest = LargestFreeBlock();
  if (largest < heapBudget) heapBudget = largest;
  std::int64_t count = heapBudget / PageCost;
  if (count > MaxPages) count = MaxPages;
  if (count < MinPages) return DosNotEnoughMemory;
  try {
    pages_.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    pages_.clear();
    return DosNotEnoughMemory;
  }
  for (auto& entry : pages_) {
    if (!GetBlock(entry.buffer, PageSize)) {
      for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) FreeBlock(it->buffer);
      pages_.clear();
      return DosNotEnoughMemory;
    }
  }
  return DosOk;
}

void FileWindow::EmptyPages() {
  for (auto& entry : pages_) {
    entry.page = -1;
    entry.count = 0;
    entry.stamp = 0;
  }
  hint_.fill(-1);
}

void FileWindow::CloseFile() {
  if (file_.IsOpen()) file_.Close();
  EmptyPages();
  cursor_ = ScanCursor{};
}

std::int32_t FileWindow::OpenFile(const std::string& name) {
  CloseFile();
  lastPos_ = 0;
  topPos_ = 0;
  topLine_ = 0;
  lineCount_ = 0;
  otherLineCount_ = 0;
  useCounter_ = 0;
  name_.clear();
  charMask_ = (options_ & SevenBit) ? 0x7F : 0xFF;
  if (pages_.empty()) return DosNotEnoughMemory;  // no cache: Create failed or never ran
  DosResult result = file_.OpenRead(name);
  std::int64_t size = 0;
  if (result == DosOk) {
    result = file_.HeldSize(size);
    if (result != DosOk) file_.Close();
  }
  if (result != DosOk) return result;
  name_ = name;
  lastPos_ = size - 1;
  if (size == 0) return EmptyFileCode;
  topLine_ = 1;
  topPos_ = 0;
  EmptyPages();
  return DosOk;
}

bool FileWindow::SetBrowseOptions(std::uint16_t bits) {
  const bool changed = (bits & HexMode) != 0 && (options_ & HexMode) == 0;
  if (changed) std::swap(lineCount_, otherLineCount_);
  options_ = static_cast<std::uint16_t>(options_ | (bits & ~ProtectedOptions));
  charMask_ = (options_ & SevenBit) ? 0x7F : 0xFF;
  return changed;
}

bool FileWindow::ClearBrowseOptions(std::uint16_t bits) {
  const bool changed = (bits & HexMode) != 0 && (options_ & HexMode) != 0;
  if (changed) std::swap(lineCount_, otherLineCount_);
  options_ = static_cast<std::uint16_t>(options_ & ~(bits & ~ProtectedOptions));
  charMask_ = (options_ & SevenBit) ? 0x7F : 0xFF;
  return changed;
}

void FileWindow::SetTop(std::int64_t pos, std::int64_t line) {
  topPos_ = pos;
  topLine_ = line;
  RewindToTop();
}

// ---------------------------------------------------------------------------
// Page cache

std::uint16_t FileWindow::PageBytes(std::int64_t page) const {
  const std::int64_t left = lastPos_ + 1 - page * PageSize;
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(left, 0, PageSize));
}

int FileWindow::LookupEntry(std::int64_t page, int& victim) {
  const int guess = hint_[static_cast<std::size_t>(page & 1023)];
  if (guess >= 0 && pages_[static_cast<std::size_t>(guess)].page == page) return guess;
  std::uint16_t smallest = 0xFFFF;
  victim = 0;
  const int n = static_cast<int>(pages_.size());
  for (int i = 0; i < n; ++i) {
    const PageEntry& e = pages_[static_cast<std::size_t>(i)];
    if (e.page == page) {
      hint_[static_cast<std::size_t>(page & 1023)] = static_cast<std::int16_t>(i);
      return i;
    }
    if (e.stamp < smallest) {
      smallest = e.stamp;
      victim = i;
    }
  }
  return -1;
}

void FileWindow::Stamp(int index) {
  ++useCounter_;
  if (useCounter_ == 0xFFFF) {
    useCounter_ = 0;
    for (auto& e : pages_) e.stamp = 0;
  }
  PageEntry& e = pages_[static_cast<std::size_t>(index)];
  e.stamp = useCounter_;
  hint_[static_cast<std::size_t>(e.page & 1023)] = static_cast<std::int16_t>(index);
}

void FileWindow::PointAt(int index) {
  const PageEntry& e = pages_[static_cast<std::size_t>(index)];
  cursor_.base = e.buffer.get();
  cursor_.low = e.page * PageSize;
  cursor_.end = cursor_.low + e.count;
}

void FileWindow::ReadFailed(std::int64_t page, DosResult code) {
  cursor_.base = nullptr;
  cursor_.low = cursor_.end = 0;
  if (readError_) readError_(code);
  // The handler returned: the page reads as zeros, claimed by no entry.
  cursor_.base = ZeroPage().data();
  cursor_.low = page * PageSize;
  cursor_.end = cursor_.low + PageBytes(page);
}

void FileWindow::LoadPage() {
  const std::int64_t p = cursor_.position;
  if (p < 0 || p > lastPos_) {
    cursor_.base = ZeroPage().data();
    cursor_.low = p;
    cursor_.end = p;
    return;
  }
  LoadPageAt(p);
}

void FileWindow::LoadPageAt(std::int64_t pos) {
  const std::int64_t page = pos / PageSize;
  int victim = 0;
  const int hit = LookupEntry(page, victim);
  if (hit >= 0) {
    Stamp(hit);
    PointAt(hit);
    return;
  }
  SignalWork(false);

  // The run to read: the page itself, then (for a declared walk) the next
  // consecutive pages in the walk's direction that no entry holds.
  std::array<std::int64_t, AheadRun> runPages{};
  std::array<int, AheadRun> victims{};
  runPages[0] = page;
  victims[0] = victim;
  int run = 1;
  const std::int64_t lastPage = lastPos_ / PageSize;
  std::int64_t want = 0;
  if (aheadDir_ > 0) want = std::min(aheadLimit_, lastPage) - page;
  if (aheadDir_ < 0) want = page - std::max<std::int64_t>(aheadLimit_, 0);
  want = std::min<std::int64_t>({want + 1, AheadRun, static_cast<std::int64_t>(pages_.size()),
                                 std::max(1, 0xFFFE - static_cast<int>(useCounter_))});
  if (want > 1) {
    // Stop the run at the first page that is cached already; meanwhile rank
    // the entries by (stamp, index), the order in which single misses take them.
    std::array<bool, AheadRun> cached{};
    keys_.resize(pages_.size());
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      const PageEntry& e = pages_[i];
      const std::int64_t off = aheadDir_ > 0 ? e.page - page : page - e.page;
      if (e.page >= 0 && off > 0 && off < want) cached[static_cast<std::size_t>(off)] = true;
      keys_[i] = (std::uint32_t{e.stamp} << 16) | static_cast<std::uint32_t>(i);
    }
    while (run < want && !cached[static_cast<std::size_t>(run)]) ++run;
    if (run > 1) {
      std::nth_element(keys_.begin(), keys_.begin() + (run - 1), keys_.end());
      std::sort(keys_.begin(), keys_.begin() + run);
      for (int j = 0; j < run; ++j) {
        victims[static_cast<std::size_t>(j)] =
            static_cast<int>(keys_[static_cast<std::size_t>(j)] & 0xFFFF);
        runPages[static_cast<std::size_t>(j)] = aheadDir_ > 0 ? page + j : page - j;
      }
    }
  }

  // Read, in file order.
  std::array<ReadPiece, AheadRun> pieces{};
  std::array<std::size_t, AheadRun> order{};  // run index of each piece
  for (int j = 0; j < run; ++j) {
    const int k = aheadDir_ < 0 ? run - 1 - j : j;
    order[static_cast<std::size_t>(j)] = static_cast<std::size_t>(k);
    PageEntry& e = pages_[static_cast<std::size_t>(victims[static_cast<std::size_t>(k)])];
    pieces[static_cast<std::size_t>(j)] = {e.buffer.get(),
                                           PageBytes(runPages[static_cast<std::size_t>(k)])};
  }
  std::size_t got = 0;
  DosResult result;
  if (run == 1)
    result = file_.ReadAt(page * PageSize, pieces[0].data, pieces[0].size, got);
  else
    result = ReadAtScattered(file_, runPages[static_cast<std::size_t>(order[0])] * PageSize,
                             pieces.data(), static_cast<std::size_t>(run), got);

  bool requestedOk = false;
  std::size_t offset = 0;
  for (int j = 0; j < run; ++j) {
    const std::size_t k = order[static_cast<std::size_t>(j)];
    const std::size_t size = pieces[static_cast<std::size_t>(j)].size;
    const bool full = got >= offset + size;
    offset += size;
    PageEntry& e = pages_[static_cast<std::size_t>(victims[k])];
    if (!full) {
      e.page = -1;
      e.count = 0;
      if (k == 0) e.stamp = 0;
      continue;
    }
    e.page = runPages[k];
    e.count = static_cast<std::uint16_t>(size);
    hint_[static_cast<std::size_t>(e.page & 1023)] = static_cast<std::int16_t>(victims[k]);
    if (k == 0) requestedOk = true;
    if (pageLoaded_) pageLoaded_(e.buffer.get(), e.count);
  }
  if (!requestedOk) {
    ReadFailed(page, result != DosOk ? result : DosReadFault);
    return;
  }
  Stamp(victims[0]);
  PointAt(victims[0]);
}

// ---------------------------------------------------------------------------
// Scan cursor

void FileWindow::SetScanPos(std::int64_t pos) {
  cursor_.position = pos;
  cursor_.base = nullptr;
  cursor_.low = cursor_.end = 0;
}

void FileWindow::FetchByte() {
  const std::int64_t p = cursor_.position;
  if (!InRange(p)) {
    if (p > lastPos_ || p < 0) {
      cursor_.current = 0;
      return;
    }
    LoadPageAt(p);
  }
  cursor_.current = cursor_.base[p - cursor_.low] & charMask_;
}

std::uint8_t FileWindow::ByteAt(std::int64_t pos) {
  cursor_.position = pos;
  FetchByte();
  return cursor_.current;
}

void FileWindow::RewindToTop() {
  SetScanPos((options_ & HexMode) ? RowStart(topPos_) : topPos_);
}

std::span<const std::uint8_t> FileWindow::BytesAtScan() {
  const std::int64_t p = cursor_.position;
  if (p < 0 || p > lastPos_) return {};
  if (!InRange(p)) LoadPageAt(p);
  return {cursor_.base + (p - cursor_.low), static_cast<std::size_t>(cursor_.end - p)};
}

// ---------------------------------------------------------------------------
// Line model

int FileWindow::RowBytes() const {
  return (width_ <= 50 && lastPos_ < 0x7FFF8) ? 8 : 16;
}

// The line start after the CR at crPos: past it, and past an LF right after it.
std::int64_t FileWindow::AfterLineEnd(std::int64_t crPos) {
  std::int64_t p = crPos + 1;
  if (ByteAt(p) == LF) ++p;
  cursor_.position = p;
  return p;
}

// The last CR at or before from, or -1.
std::int64_t FileWindow::FindLineEndBack(std::int64_t from) {
  std::int64_t q = std::min(from, lastPos_);
  while (q >= 0) {
    if (!InRange(q)) LoadPageAt(q);
    const std::ptrdiff_t k = FindLastMaskedByte(
        cursor_.base, static_cast<std::size_t>(q - cursor_.low + 1), charMask_, CR);
    if (k >= 0) return cursor_.low + k;
    q = cursor_.low - 1;
  }
  return -1;
}

void FileWindow::NextLine() {
  ScanCursor& c = cursor_;
  if (options_ & HexMode) {
    c.position = std::min(c.position + RowBytes(), lastPos_ + 1);
    return;
  }
  if (c.position < 0) c.position = 0;
  for (;;) {
    if (c.position > lastPos_) {
      c.position = lastPos_ + 1;
      return;
    }
    if (!InRange(c.position)) LoadPageAt(c.position);
    const std::size_t len = static_cast<std::size_t>(c.end - c.position);
    const std::size_t k = FindMaskedByte(c.base + (c.position - c.low), len, charMask_, CR);
    if (k < len) {
      AfterLineEnd(c.position + static_cast<std::int64_t>(k));
      return;
    }
    c.position = c.end;
  }
}

void FileWindow::PrevLine() {
  ScanCursor& c = cursor_;
  if (options_ & HexMode) {
    c.position = std::max<std::int64_t>(c.position - RowBytes(), 0);
    return;
  }
  if (c.position <= 0) {
    c.position = 0;
    return;
  }
  std::int64_t p = c.position - 1;
  std::uint8_t b = ByteAt(p);
  if (b == LF) --p;
  // A file that starts with LF: stepping over it lands before position 0.
  if (p <= 0) {
    c.position = 0;
    return;
  }
  if (b == LF) b = ByteAt(p);
  if (b == CR) --p;
  const std::int64_t cr = FindLineEndBack(p);
  if (cr < 0)
    c.position = 0;
  else
    AfterLineEnd(cr);
}

// NextLine while fewer than maxSteps were taken and the position is below
// stopPos; the number taken. Text mode. The CRs of a stretch whose steps all
// start below stopPos are counted a page at a time: each CR ends exactly one
// step, so only the last one's line start needs finding.
std::int64_t FileWindow::ForwardLines(std::int64_t maxSteps, std::int64_t stopPos) {
  ScanCursor& c = cursor_;
  if (c.position < 0) c.position = 0;
  std::int64_t steps = 0;
  std::int64_t scan = c.position;  // no CR in [position, scan)
  while (steps < maxSteps && c.position < stopPos) {
    if (scan > lastPos_) {
      c.position = lastPos_ + 1;
      ++steps;
      break;
    }
    if (!InRange(scan)) LoadPageAt(scan);
    const std::int64_t regionEnd = std::min(c.end, stopPos);
    if (regionEnd <= scan) {
      // The next line end lies at or past stopPos: one more step ends the walk.
      c.position = scan;
      NextLine();
      ++steps;
      break;
    }
    const std::uint8_t* p = c.base + (scan - c.low);
    const auto len = static_cast<std::size_t>(regionEnd - scan);
    const std::size_t found = CountMaskedByte(p, len, charMask_, CR);
    if (found == 0) {
      scan = regionEnd;
      continue;
    }
    const std::int64_t want = maxSteps - steps;
    std::int64_t cr;
    if (static_cast<std::int64_t>(found) <= want) {
      steps += static_cast<std::int64_t>(found);
      cr = scan + FindLastMaskedByte(p, len, charMask_, CR);
    } else {
      steps += want;
      cr = scan + static_cast<std::int64_t>(
                      FindNthMaskedByte(p, len, charMask_, CR, static_cast<std::size_t>(want - 1)));
    }
    scan = AfterLineEnd(cr);
  }
  return steps;
}

// PrevLine while fewer than maxSteps were taken and the position is above
// stopPos; the number taken. Text mode. From a line start after the CR c, k
// steps back land after the k-th CR below c (line starts and CRs pair off in
// order), so the CRs at or above stopPos are counted a page at a time; the
// steps around stopPos are single ones.
std::int64_t FileWindow::BackwardLines(std::int64_t maxSteps, std::int64_t stopPos) {
  ScanCursor& c = cursor_;
  std::int64_t steps = 0;
  while (steps < maxSteps && c.position > stopPos) {
    PrevLine();
    ++steps;
    const std::int64_t at = c.position;
    if (steps >= maxSteps || at <= stopPos || at == 0) break;
    const std::int64_t cr = ByteAt(at - 1) == CR ? at - 1 : at - 2;
    std::int64_t hi = cr - 1, lowest = -1;
    while (hi >= stopPos && steps < maxSteps) {
      if (!InRange(hi)) LoadPageAt(hi);
      const std::int64_t lo = std::max(stopPos, c.low);
      const std::uint8_t* p = c.base + (lo - c.low);
      const auto len = static_cast<std::size_t>(hi - lo + 1);
      const std::size_t found = CountMaskedByte(p, len, charMask_, CR);
      const std::int64_t want = maxSteps - steps;
      if (static_cast<std::int64_t>(found) <= want) {
        steps += static_cast<std::int64_t>(found);
        if (found > 0)
          lowest = lo + static_cast<std::int64_t>(FindMaskedByte(p, len, charMask_, CR));
        hi = lo - 1;
      } else {
        steps += want;
        lowest = lo + static_cast<std::int64_t>(FindNthMaskedByte(
                          p, len, charMask_, CR, found - static_cast<std::size_t>(want)));
        break;
      }
    }
    if (lowest >= 0)
      AfterLineEnd(lowest);
    else
      c.position = at;
  }
  return steps;
}

void FileWindow::CountLines() {
  if (lineCount_ != 0) return;
  if (options_ & HexMode) {
    lineCount_ = RowOf(lastPos_);
    return;
  }
  SignalWork(true);
  SetScanPos(0);
  std::int64_t steps = 0;
  {
    AheadScope ahead(*this, 1, std::max<std::int64_t>(lastPos_ - 1, 0) / PageSize);
    steps = ForwardLines(std::numeric_limits<std::int64_t>::max(), lastPos_);
  }
  lineCount_ = 1 + steps;
}

// From a known line start and number to the start of the line holding p.
LinePosition FileWindow::WalkTo(LinePosition from, std::int64_t p) {
  SetScanPos(from.pos);
  std::int64_t line = from.line;
  if (cursor_.position < p) {
    AheadScope ahead(*this, 1, (p - 1) / PageSize);
    line += ForwardLines(std::numeric_limits<std::int64_t>::max(), p);
  }
  if (cursor_.position > p) {
    AheadScope ahead(*this, -1, p / PageSize);
    line -= BackwardLines(std::numeric_limits<std::int64_t>::max(), p);
  }
  return {cursor_.position, line};
}

LinePosition FileWindow::GotoLine(std::int64_t n) {
  if (lineCount_ != 0 && n > lineCount_) n = lineCount_;
  if (n < 1) n = 1;
  if (options_ & HexMode) {
    const std::int64_t rb = RowBytes();
    std::int64_t p = (n - 1 > lastPos_ / rb) ? lastPos_ : (n - 1) * rb;
    if (p > lastPos_) p = lastPos_;
    p = RowStart(p);
    return {p, RowOf(p)};
  }
  SignalWork(true);
  LinePosition start{topPos_, topLine_};
  if (n < topLine_ && topLine_ - n > n && topLine_ / 2 > n)
    start = {0, 1};
  else if (lineCount_ != 0 && n > topLine_ && lineCount_ - n < n && lineCount_ / 2 < n)
    start = {lastPos_, lineCount_};
  SetScanPos(start.pos);
  std::int64_t line = start.line;
  if (line < n && cursor_.position < lastPos_) line += ForwardLines(n - line, lastPos_);
  if (line > n && cursor_.position > 0) line -= BackwardLines(line - n, 0);
  return {cursor_.position, line};
}

LinePosition FileWindow::GotoPosition(std::int64_t p) {
  p = std::clamp<std::int64_t>(p, 0, std::max<std::int64_t>(lastPos_, 0));
  if (options_ & HexMode) {
    const std::int64_t start = RowStart(p);
    return {start, RowOf(start)};
  }
  SignalWork(true);
  return WalkTo({topPos_, topLine_}, p);
}

bool FileWindow::EndOfFile(bool forSearch) {
  if (topPos_ >= lastPos_) return false;
  CountLines();
  topPos_ = (options_ & HexMode) ? RowStart(lastPos_) : lastPos_;
  topLine_ = lineCount_;
  RewindToTop();
  if (forSearch) {
    PrevLine();
    NextLine();
    topPos_ = cursor_.position;
  }
  return true;
}

// The line model's line starts: 0, and the position after each CR (and after
// an LF right after it).
bool FileWindow::IsLineStart(std::int64_t pos) {
  if (pos == 0) return true;
  if (pos < 0 || pos > lastPos_ + 1) return false;
  const std::uint8_t before = ByteAt(pos - 1);
  if (before == CR) return ByteAt(pos) != LF;
  return before == LF && pos >= 2 && ByteAt(pos - 2) == CR;
}

std::size_t FileWindow::CopyRange(std::int64_t from, std::int64_t to, std::uint8_t* buffer,
                                  std::size_t size) {
  SetScanPos(from);
  std::size_t n = 0;
  ScanCursor& c = cursor_;
  while (c.position <= lastPos_ && n < size && c.position < to) {
    if (c.position < 0) {
      buffer[n++] = 0;
      ++c.position;
      continue;
    }
    if (!InRange(c.position)) LoadPageAt(c.position);
    const std::int64_t chunk =
        std::min({c.end - c.position, static_cast<std::int64_t>(size - n), to - c.position});
    const std::uint8_t* src = c.base + (c.position - c.low);
    if (charMask_ == 0xFF) {
      std::memcpy(buffer + n, src, static_cast<std::size_t>(chunk));
    } else {
      for (std::int64_t i = 0; i < chunk; ++i)
        buffer[n + static_cast<std::size_t>(i)] = src[i] & charMask_;
    }
    n += static_cast<std::size_t>(chunk);
    c.position += chunk;
  }
  return n;
}
