// A temporary file that has no name: a spool of input, a list of hits too
// large for memory.
//
// It lies in the directory that `TMPDIR` names (when set and not empty), else
// in /tmp, is readable and writable by its owner only (0600), and is unlinked
// from the moment it exists, so nothing is left behind however the program
// ends, even by a crash or SIGKILL. Its space is given back when the handle
// is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The directory temporary files go to: $TMPDIR when set and not empty, else
// /tmp.
std::string TempDirectory();

class TempFile {
 public:
  TempFile() = default;
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&& other) noexcept;

  // Creates the file, open for reading and writing, in TempDirectory(). False
  // with Error() set (the errno: a directory that is missing, not a directory
  // or not writable) when it cannot be made; Directory() names where it was
  // tried.
  bool Create();
  void Close();

  bool IsOpen() const { return fd_ >= 0; }
  int Handle() const { return fd_; }
  // Whole, or false (a full disk, no file).
  bool WriteAt(std::int64_t pos, const void* data, std::size_t n);
  bool ReadAt(std::int64_t pos, void* data, std::size_t n) const;
  int Error() const { return error_; }
  const std::string& Directory() const { return directory_; }

 private:
  int fd_ = -1;
  int error_ = 0;
  std::string directory_;
};
