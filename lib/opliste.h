// OPLISTE: a numbered sequence of fixed-size records on the heap, one list
// node per record, with append, fetch by number and release of everything.
// The vector owns its nodes and their record copies; callers pass records in
// and get copies out.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

inline constexpr std::uint16_t VektorLength = 4096;       // the largest record size
inline constexpr std::int32_t RecordListReserve = 10240;  // AppendRecord's free-memory floor

struct RecordNode {
  std::unique_ptr<std::uint8_t[]> data;  // recSize bytes
};

struct RecordList {
  RecordNode* current = nullptr;  // last appended or fetched; null when a fetch found none
  std::uint16_t recSize = 0;
  std::list<RecordNode> list;  // in append order
  std::int32_t first = 0;
  std::int32_t last = 0;  // first - 1 while empty
};

// An empty vector numbered from first. A record size of 0 or above
// VektorLength is a programming error: a message on the plain text output and
// the end of the program with exit code 1.
void InitRecordList(std::uint16_t recSize, std::int32_t first, RecordList& list);
// Stores a copy of recSize bytes of rec as number last + 1, while more than
// RecordListReserve bytes are free.
bool AppendRecord(const void* rec, RecordList& list);
// The same without the memory test.
bool AppendRecordAlways(const void* rec, RecordList& list);
// Copies record number index into rec (recSize bytes); false and a zeroed rec
// when there is none.
bool GetRecord(std::int32_t index, void* rec, RecordList& list);
// Frees every node and empties the vector (recSize 0: initialise it again
// before reuse).
void DoneRecordList(RecordList& list);
