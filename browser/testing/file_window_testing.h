// Test helpers for the file window: opening a file with a chosen number of
// pages, sparse files, and a plain byte-by-byte line model to compare with.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "browser/file_window.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"

// A temporary directory for large sparse files: in memory (/dev/shm) where
// there is one, since the holes of a disk file read many times slower.
inline std::unique_ptr<TempDir> SparseTempDir() {
  std::optional<ScopedEnv> inMemory;
  if (::access("/dev/shm", W_OK) == 0) inMemory.emplace("TMPDIR", "/dev/shm");
  return std::make_unique<TempDir>();
}

inline std::unique_ptr<FileWindow> OpenWindow(const std::string& path, int pages = 2,
                                              std::uint16_t setOptions = 0) {
  auto w = std::make_unique<FileWindow>();
  if (w->Create(static_cast<std::int64_t>(pages) * PageCost) != DosOk) return nullptr;
  if (setOptions) w->SetBrowseOptions(setOptions);
  if (w->OpenFile(path) != 0) return nullptr;
  return w;
}

// A file of size bytes, holes everywhere except the given pieces.
inline bool MakeSparse(const std::string& path, std::int64_t size,
                       std::initializer_list<std::pair<std::int64_t, std::string>> pieces) {
  const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, size) == 0;
  for (const auto& [pos, bytes] : pieces)
    ok = ok && ::pwrite(fd, bytes.data(), bytes.size(), pos) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  return ok;
}

// The line model read byte by byte from a string, as the browser defines it.
struct PlainLines {
  const std::string& data;
  std::uint8_t mask = 0xFF;

  std::int64_t Last() const { return static_cast<std::int64_t>(data.size()) - 1; }
  std::uint8_t At(std::int64_t p) const {
    return p < 0 || p > Last()
               ? 0
               : static_cast<std::uint8_t>(data[static_cast<std::size_t>(p)]) & mask;
  }
  std::int64_t Next(std::int64_t p) const {
    for (;;) {
      if (p > Last()) return Last() + 1;
      if (At(p) == 0x0D) {
        ++p;
        if (At(p) == 0x0A) ++p;
        return p;
      }
      ++p;
    }
  }
  std::int64_t Prev(std::int64_t p) const {
    if (p <= 0) return 0;
    --p;
    if (At(p) == 0x0A) --p;
    if (p <= 0) return 0;
    if (At(p) == 0x0D) --p;
    while (p >= 0 && At(p) != 0x0D) --p;
    if (p < 0) return 0;
    ++p;
    if (At(p) == 0x0A) ++p;
    return p;
  }
  std::int64_t Count() const {
    std::int64_t p = 0, n = 1;
    while (p < Last()) {
      p = Next(p);
      ++n;
    }
    return n;
  }
  // GotoPosition's walk from (pos, line) to the line holding p.
  std::pair<std::int64_t, std::int64_t> WalkTo(std::int64_t pos, std::int64_t line,
                                               std::int64_t p) const {
    while (pos < p) {
      pos = Next(pos);
      ++line;
    }
    while (pos > p) {
      pos = Prev(pos);
      --line;
    }
    return {pos, line};
  }
};
