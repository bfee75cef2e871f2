// Testing, measuring and copying files.
//
// Names are not cut to DOS's 79 or 127 characters: a cut name could be
// another, existing file. A name longer than the host allows is simply not
// found. ResetDisk, which DOS needed before looking at a diskette, does
// nothing on the host, so FileExists needs no drive test.
//
// A name is looked up exactly, never as a wildcard mask: "q?.txt" is a file
// of its own on the host, and the size of another file that the mask matched
// would be a wrong answer (an 8-byte file called empty).
#include "lib/files.h"

#include "toolkit/host/dos_dir.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/dos_memory.h"

bool FileExists(const PString& name) {
  if (name.empty()) return false;
  ResetDisk();
  return FileAttrExists(name);
}

std::int64_t FileSizeOf(const PString& name) {
  SearchRec entry;
  if (FindEntry(name, 0x3F, entry) != DosOk) return 0;
  return entry.size;
}

bool CopyFile(const PString& source, const PString& target) {
  return CopyFileResult(source, target) == DosOk;
}

DosResult CopyFileResult(const PString& source, const PString& target, CopyEnd* failedEnd) {
  if (failedEnd != nullptr) *failedEnd = CopyEnd::None;
  ResetDisk();
  const std::int32_t largest = LargestFreeBlock();
  if (largest <= 0) return DosNotEnoughMemory;
  const std::size_t size = static_cast<std::size_t>(largest) < CopyBufferMax
                               ? static_cast<std::size_t>(largest)
                               : CopyBufferMax;
  MemoryBlock buffer;
  if (!GetBlock(buffer, size)) return DosNotEnoughMemory;
  const DosResult r = CopyFileService(source, target, buffer.get(), buffer.size, failedEnd);
  FreeBlock(buffer);
  return r;
}
