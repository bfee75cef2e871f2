// Test helpers for the line model: opening a file or a steered source with a
// chosen number of pages and options, and a plain byte-by-byte line model to
// compare with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "browser/line_model.h"
#include "toolkit/host/testing/test_source.h"

// The line model over the file, read by the DOS rule: a test of another rule
// sets it (OpenFile has chosen the rule the file's start asks for).
inline std::unique_ptr<LineModel> OpenLines(const std::string& path, int pages = 2,
                                            std::uint16_t setOptions = 0) {
  auto w = std::make_unique<LineModel>();
  if (w->File().Create(static_cast<std::int64_t>(pages) * PageCost) != DosOk) return nullptr;
  if (setOptions) w->SetBrowseOptions(setOptions);
  if (w->OpenFile(path) != 0) return nullptr;
  w->SetLineEndRule(DosLineEnds);
  return w;
}

// The same over a source of these bytes that the test steers (a read that
// fails, a source that shrinks): source is the model's, alive as long as it.
inline std::unique_ptr<LineModel> OpenLinesOver(std::string data, TestSource*& source,
                                                int pages = 2, std::uint16_t setOptions = 0) {
  auto w = std::make_unique<LineModel>();
  if (w->File().Create(static_cast<std::int64_t>(pages) * PageCost) != DosOk) return nullptr;
  if (setOptions) w->SetBrowseOptions(setOptions);
  auto owned = std::make_unique<TestSource>(std::move(data));
  source = owned.get();
  if (w->OpenSource(std::move(owned)) != DosOk) return nullptr;
  w->SetLineEndRule(DosLineEnds);
  return w;
}

// The line model read byte by byte from a string, as the browser defines it
// for a line-end rule.
struct PlainLines {
  const std::string& data;
  std::uint8_t mask = 0xFF;
  LineEndRule rule = DosLineEnds;

  std::int64_t Last() const { return static_cast<std::int64_t>(data.size()) - 1; }
  std::uint8_t At(std::int64_t p) const {
    return p < 0 || p > Last()
               ? 0
               : static_cast<std::uint8_t>(data[static_cast<std::size_t>(p)]) & mask;
  }
  std::int64_t Next(std::int64_t p) const {
    for (;;) {
      if (p > Last()) return Last() + 1;
      if (At(p) == rule.end) {
        ++p;
        if (At(p) == rule.after) ++p;
        return p;
      }
      ++p;
    }
  }
  std::int64_t Prev(std::int64_t p) const {
    if (p <= 0) return 0;
    --p;
    if (At(p) == rule.after) --p;
    if (p <= 0) return 0;
    if (At(p) == rule.end) --p;
    while (p >= 0 && At(p) != rule.end) --p;
    if (p < 0) return 0;
    ++p;
    if (At(p) == rule.after) ++p;
    return p;
  }
  // Where the text of the line from `from` on stops: at the first byte of
  // its line end, or past the end of the file.
  std::int64_t TextEnd(std::int64_t from) const {
    std::int64_t p = from;
    while (p <= Last() && At(p) != rule.end) ++p;
    if (p > Last()) return Last() + 1;
    return p > from && At(p - 1) == rule.before ? p - 1 : p;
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
