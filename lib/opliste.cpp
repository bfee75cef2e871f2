// OPLISTE record vector.
//
// Design notes:
// - The nodes are a std::list (doubly linked), each holding its own heap copy
//   of one record; `current` points at a node, which stays valid when the
//   vector itself is moved.
// - The record-size error is written to standard output, not to the screen
//   (this module is kept free of the screen), in UTF-8 for the terminal, with
//   a raw bell; lines end in CR LF when standard output is a terminal, which
//   may be in raw mode at that moment. Then a pause of one second and exit 1.
// - A fetch walks from the nearer end: from the first node when index lies in
//   the first half of first..last, else from the last node.
// - A vector that was not initialised (or was released) has recSize 0 and
//   takes no records; a vector whose numbers have reached the top of the
//   32-bit range takes no more. When even the node or the record copy cannot
//   be allocated, AppendRecordAlways returns false and stores nothing.
#include "lib/opliste.h"

#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "toolkit/host/dos_clock.h"
#include "toolkit/host/dos_memory.h"
#include "toolkit/host/standard_streams.h"

namespace {

[[noreturn]] void RecordSizeError(std::uint16_t recSize) {
  const char* nl = StandardOutputIsTerminal() ? "\r\n" : "\n";
  std::string text = std::string("OPLISTE: ERROR") + nl;
  text += "\a";
  text += "         Die Größe ihres Records (" + std::to_string(recSize) + " Bytes) überschreitet";
  text += nl;
  text += "         die " + std::to_string(VektorLength) + " Bytes-Grenze." + nl;
  text += std::string("         Bitte die CONST VektorLength in OPLISTE vergrößern") + nl;
  text += std::string("         und Unit neu kompilieren oder Typ verkleinern.") + nl;
  WriteStandardOutput(text);
  SleepMs(1000);
  EndProgram(1);
}

}  // namespace

void InitRecordList(std::uint16_t recSize, std::int32_t first, RecordList& list) {
  if (recSize == 0 || recSize > VektorLength) RecordSizeError(recSize);
  list.list.clear();
  list.current = nullptr;
  list.recSize = recSize;
  list.first = first;
  list.last = static_cast<std::int32_t>(static_cast<std::int64_t>(first) - 1);
}

bool AppendRecord(const void* rec, RecordList& list) {
  if (LargestFreeBlock() <= RecordListReserve) return false;
  return AppendRecordAlways(rec, list);
}

bool AppendRecordAlways(const void* rec, RecordList& list) {
  if (list.recSize == 0 || rec == nullptr || list.last == INT32_MAX) return false;
  try {
    RecordNode node;
    node.data = std::make_unique_for_overwrite<std::uint8_t[]>(list.recSize);
    std::memcpy(node.data.get(), rec, list.recSize);
    list.list.push_back(std::move(node));
  } catch (const std::bad_alloc&) {
    return false;
  }
  list.current = &list.list.back();
  ++list.last;
  return true;
}

bool GetRecord(std::int32_t index, void* rec, RecordList& list) {
  if (rec != nullptr && list.recSize > 0) std::memset(rec, 0, list.recSize);
  list.current = nullptr;
  if (list.list.empty() || index < list.first || index > list.last) return false;
  const std::int64_t fromFirst = static_cast<std::int64_t>(index) - list.first;
  const std::int64_t span = static_cast<std::int64_t>(list.last) - list.first;
  auto it = list.list.begin();
  if (fromFirst <= span / 2) {
    std::advance(it, fromFirst);
  } else {
    it = std::prev(list.list.end());
    std::advance(it, -(span - fromFirst));
  }
  list.current = &*it;
  if (rec != nullptr) std::memcpy(rec, it->data.get(), list.recSize);
  return true;
}

void DoneRecordList(RecordList& list) {
  list.list.clear();
  list.current = nullptr;
  list.first = 0;
  list.last = 0;
  list.recSize = 0;
}
