// A file for data that outgrows memory (the hit list): unlinked from the
// start, so it vanishes with its handle however the program ends, and never
// seen by another user. It is made in TMPDIR (when set and not empty), else
// in /tmp, with mode 0600: with O_TMPFILE where the file system has it,
// else as a mkstemp name unlinked at once.
#pragma once

#include <cstddef>
#include <cstdint>

class ScratchFile {
 public:
  ScratchFile() = default;
  ~ScratchFile();
  ScratchFile(ScratchFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ScratchFile& operator=(ScratchFile&& other) noexcept;
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // False when no file could be made (the directory is missing, full or
  // not writable).
  bool Create();
  bool IsOpen() const { return fd_ >= 0; }
  // Whole, or false (a full disk).
  bool WriteAt(std::int64_t pos, const void* data, std::size_t n);
  bool ReadAt(std::int64_t pos, void* data, std::size_t n) const;
  void Close();

 private:
  int fd_ = -1;
};
