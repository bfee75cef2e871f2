// Test helpers for the file window: opening a file or a steered source
// (test_source.h) with a chosen number of pages, sparse files, and test data.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "browser/file_window.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/host/testing/test_source.h"

// A temporary directory for large sparse files: in memory (/dev/shm) where
// there is one, since the holes of a disk file read many times slower.
inline std::unique_ptr<TempDir> SparseTempDir() {
  std::optional<ScopedEnv> inMemory;
  if (::access("/dev/shm", W_OK) == 0) inMemory.emplace("TMPDIR", "/dev/shm");
  return std::make_unique<TempDir>();
}

inline std::unique_ptr<FileWindow> OpenWindow(const std::string& path, int pages = 2) {
  auto w = std::make_unique<FileWindow>();
  if (w->Create(static_cast<std::int64_t>(pages) * PageCost) != DosOk) return nullptr;
  if (w->OpenFile(path) != 0) return nullptr;
  return w;
}

// The same over a source of these bytes that the test steers: source is the
// window's, alive as long as the window is.
inline std::unique_ptr<FileWindow> OpenWindowOver(std::string data, TestSource*& source,
                                                  int pages = 2) {
  auto w = std::make_unique<FileWindow>();
  if (w->Create(static_cast<std::int64_t>(pages) * PageCost) != DosOk) return nullptr;
  auto owned = std::make_unique<TestSource>(std::move(data));
  source = owned.get();
  if (w->OpenSource(std::move(owned)) != DosOk) return nullptr;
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

// Pages of one letter each: page k holds 'A' + k.
inline std::string PagesOf(int count) {
  std::string s;
  for (int k = 0; k < count; ++k) s += std::string(PageSize, static_cast<char>('A' + k));
  return s;
}

// Rich in CR, LF and their 7-bit aliases, with runs of plain bytes between.
inline std::string RandomText(std::mt19937& rng, std::size_t n, int runLength) {
  static const char special[] = {'\r', '\n', char(0x8D), char(0x8A), '\0'};
  std::string s(n, 'a');
  for (std::size_t i = 0; i < n; ++i) {
    if (rng() % static_cast<unsigned>(runLength) == 0)
      s[i] = special[rng() % 5];
    else if (rng() % 8 == 0)
      s[i] = static_cast<char>(rng());
  }
  return s;
}
