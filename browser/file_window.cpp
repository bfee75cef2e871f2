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
// Copying out. A block of gigabytes is read straight from the file into the
// caller's buffer, not through the pages: a walk through the cache would cost
// a copy more and push the screen's pages out. The rules of a page read still
// hold: nothing past LastPos, and a read that comes out short fails the page
// of its first missing byte, so what goes out before a read error is all
// that lies before the failed page.
//
// The cursor keeps the file positions [low, end) that base holds; loops scan
// the page bytes directly and only reload at the page ends. Entries are
// counted with std::size_t throughout; page numbers and positions are signed
// 64-bit, and a run's pages are reached by stepping from the first one.
#include "browser/file_window.h"

#include <algorithm>
#include <iterator>

#include "browser/byte_scan.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/scatter_read.h"

namespace {

constexpr std::int64_t AheadRun = 128;  // pages read in one call at most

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

FileWindow::FileWindow() {
  hint_.fill(NoEntry);
}

FileWindow::~FileWindow() {
  for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) FreeBlock(it->buffer);
  pages_.clear();
  CloseFile();
}

void FileWindow::FreePages() {
  for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) FreeBlock(it->buffer);
  pages_.clear();
  hint_.fill(NoEntry);
}

DosResult FileWindow::Create(std::int64_t heapBudget) {
  FreePages();
  const std::int64_t largest = LargestFreeBlock();
  if (largest < heapBudget) heapBudget = largest;
  const std::int64_t count = std::min<std::int64_t>(heapBudget / PageCost, MaxPages);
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
  hint_.fill(NoEntry);
}

void FileWindow::CloseFile() {
  if (file_.IsOpen()) file_.Close();
  EmptyPages();
  cursor_ = ScanCursor{};
}

std::int32_t FileWindow::OpenFile(const std::string& name) {
  CloseFile();
  lastPos_ = 0;
  useCounter_ = 0;
  name_.clear();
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
  EmptyPages();
  return DosOk;
}

std::string FileWindow::Head(std::size_t n) {
  if (!file_.IsOpen() || lastPos_ < 0) return {};
  std::string head(std::min(n, static_cast<std::size_t>(lastPos_ + 1)), '\0');
  std::size_t got = 0;
  if (file_.ReadAt(0, head.data(), head.size(), got) != DosOk) got = 0;
  head.resize(got);
  return head;
}

// ---------------------------------------------------------------------------
// Page cache

std::uint16_t FileWindow::PageBytes(std::int64_t page) const {
  const std::int64_t left = lastPos_ + 1 - page * PageSize;
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(left, 0, PageSize));
}

std::size_t& FileWindow::HintOf(std::int64_t page) {
  return hint_[static_cast<std::size_t>(page) % hint_.size()];
}

std::size_t FileWindow::LookupEntry(std::int64_t page, std::size_t& victim) {
  std::size_t& hint = HintOf(page);
  if (hint < pages_.size() && pages_[hint].page == page) return hint;
  std::uint16_t smallest = 0xFFFF;
  victim = 0;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    const PageEntry& e = pages_[i];
    if (e.page == page) {
      hint = i;
      return i;
    }
    if (e.stamp < smallest) {
      smallest = e.stamp;
      victim = i;
    }
  }
  return NoEntry;
}

void FileWindow::Stamp(std::size_t index) {
  ++useCounter_;
  if (useCounter_ == 0xFFFF) {
    useCounter_ = 0;
    for (auto& e : pages_) e.stamp = 0;
  }
  PageEntry& e = pages_[index];
  e.stamp = useCounter_;
  HintOf(e.page) = index;
}

void FileWindow::PointAt(std::size_t index) {
  const PageEntry& e = pages_[index];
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

std::int64_t FileWindow::RunLimit(std::int64_t page) const {
  std::int64_t ahead = 0;
  if (aheadDir_ > 0) ahead = std::min(aheadLimit_, lastPos_ / PageSize) - page;
  if (aheadDir_ < 0) ahead = page - std::max<std::int64_t>(aheadLimit_, 0);
  if (ahead <= 0) return 1;
  // The stamps of a run stay below the counter's wrap.
  const std::int64_t counterRoom = 0xFFFE - std::int64_t{useCounter_};
  return std::min<std::int64_t>(
      {ahead + 1, AheadRun, std::ssize(pages_), std::max<std::int64_t>(counterRoom, 1)});
}

void FileWindow::LoadPageAt(std::int64_t pos) {
  const std::int64_t page = pos / PageSize;
  std::size_t victim = 0;
  const std::size_t hit = LookupEntry(page, victim);
  if (hit != NoEntry) {
    Stamp(hit);
    PointAt(hit);
    return;
  }
  SignalWork(false);

  // The run to read: the page itself, then (for a declared walk) the next
  // consecutive pages in the walk's direction up to the first one that an
  // entry holds, into the entries that as many single misses would take: by
  // stamp, the first of equal ones first. A key is an entry's stamp over its
  // index (below 500).
  const std::int64_t step = aheadDir_ < 0 ? -1 : 1;
  std::int64_t length = RunLimit(page);
  if (length > 1) {
    ranked_.resize(pages_.size());
    for (std::uint32_t i = 0; i < pages_.size(); ++i) {
      const PageEntry& e = pages_[i];
      const std::int64_t ahead = (e.page - page) * step;
      if (e.page >= 0 && ahead > 0 && ahead < length) length = ahead;
      ranked_[i] = std::uint32_t{e.stamp} << 16 | i;
    }
  }
  std::array<std::int64_t, AheadRun> runPages{};
  std::array<std::size_t, AheadRun> victims{};
  runPages[0] = page;
  victims[0] = victim;
  std::size_t run = 1;
  for (std::int64_t p = page + step; p != page + step * length; p += step) runPages[run++] = p;
  if (run > 1) {
    const std::span<std::uint32_t> all(ranked_);
    const auto taken = all.first(run);
    std::nth_element(all.begin(), taken.end() - 1, all.end());
    std::sort(taken.begin(), taken.end());
    for (std::size_t j = 0; j < run; ++j) victims[j] = taken[j] & 0xFFFF;
  }

  // Read, in file order: a backward run's pages go last to first.
  const auto runIndex = [&](std::size_t j) { return step < 0 ? run - 1 - j : j; };
  std::array<ReadPiece, AheadRun> pieces{};
  for (std::size_t j = 0; j < run; ++j) {
    const std::size_t k = runIndex(j);
    pieces[j] = {pages_[victims[k]].buffer.get(), PageBytes(runPages[k])};
  }
  std::size_t got = 0;
  DosResult result;
  if (run == 1)
    result = file_.ReadAt(page * PageSize, pieces[0].data, pieces[0].size, got);
  else
    result = ReadAtScattered(file_, runPages[runIndex(0)] * PageSize, pieces.data(), run, got);

  bool requestedOk = false;
  std::size_t filled = 0;  // bytes the pieces so far hold
  for (std::size_t j = 0; j < run; ++j) {
    const std::size_t k = runIndex(j);
    filled += pieces[j].size;
    PageEntry& e = pages_[victims[k]];
    if (got < filled) {
      e.page = -1;
      e.count = 0;
      if (k == 0) e.stamp = 0;
      continue;
    }
    e.page = runPages[k];
    e.count = PageBytes(e.page);
    HintOf(e.page) = victims[k];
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

std::span<const std::uint8_t> FileWindow::BytesAtScan() {
  const std::int64_t p = cursor_.position;
  if (p < 0 || p > lastPos_) return {};
  if (!InRange(p)) LoadPageAt(p);
  return {cursor_.base + (p - cursor_.low), cursor_.base + (cursor_.end - cursor_.low)};
}

// ---------------------------------------------------------------------------
// Copying out

bool FileWindow::StreamRange(std::int64_t from, std::int64_t to, std::span<std::uint8_t> buffer,
                             const ByteSink& sink) {
  to = std::min(to, lastPos_ + 1);
  std::int64_t pos = std::max<std::int64_t>(from, 0);
  if (buffer.empty()) return pos >= to;
  std::int64_t zerosTo = 0;  // a failed page whose handler returned goes as zeros
  while (pos < to) {
    const auto want =
        static_cast<std::size_t>(std::min<std::int64_t>(to - pos, std::ssize(buffer)));
    if (pos < zerosTo) {
      const auto n = std::min(want, static_cast<std::size_t>(zerosTo - pos));
      std::fill_n(buffer.begin(), n, std::uint8_t{0});
      if (!sink(buffer.first(n))) return false;
      pos += static_cast<std::int64_t>(n);
      continue;
    }
    SignalWork(false);
    std::size_t got = 0;
    const DosResult result = file_.ReadAt(pos, buffer.data(), want, got);
    // A short read fails the page of its first missing byte, whole.
    std::size_t good = want;
    if (got < want) {
      const std::int64_t failedPage = (pos + static_cast<std::int64_t>(got)) / PageSize;
      good = static_cast<std::size_t>(std::max(pos, failedPage * PageSize) - pos);
    }
    MaskBytes(buffer.data(), good, charMask_);
    if (good > 0 && !sink(buffer.first(good))) return false;
    pos += static_cast<std::int64_t>(good);
    if (good == want) continue;
    if (readError_) readError_(result != DosOk ? result : DosReadFault);
    zerosTo = std::min(to, (pos / PageSize + 1) * PageSize);
  }
  return true;
}
