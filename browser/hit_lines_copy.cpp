/*
 * Copies the lines a store lists to a sink in store order; a hit gives just the line's start, so
 * its end is searched for again in chunks read from there.
 */
#include "browser/hit_lines_copy.h"

#include <algorithm>
#include <vector>

#include "toolkit/host/page_aligned.h"

namespace {
constexpr std::size_t CopyChunk = std::size_t{64} << 10;
}  // namespace

bool CopyHitLines(FileWindow& file, HitStore& store, const LineEndRule& rule, std::uint8_t mask,
                  const ByteSink& sink) {
  const std::int64_t fileEnd = file.LastPos() + 1;
  const PageAlignedBytes owned = AllocatePageAligned(CopyChunk + 1);
  if (!owned) return false;
  const std::span<std::uint8_t> buffer(owned.get(), CopyChunk + 1);
  for (std::int64_t i = 0; i < store.Size(); ++i) {
    const auto hit = store.At(i);
    if (!hit) return false;
    // Reads on from the line start until the end byte and its partner.
    for (std::int64_t pos = hit->lineStart; pos < fileEnd;) {
      const auto n = static_cast<std::size_t>(
          std::min<std::int64_t>(fileEnd - pos, static_cast<std::int64_t>(buffer.size())));
      std::size_t got = 0;
      // n stops at the file's end, so a short read is a failure; bytes the sink took before it are
      // not withdrawn.
      if (file.ReadDirect(pos, buffer.data(), n, got) != DosOk || got != n) return false;
      std::size_t take = std::min(n, CopyChunk);
      bool ended = false;
      for (std::size_t k = 0; k < take; ++k) {
        if ((buffer[k] & mask) != rule.end) continue;
        take = k + 1;
        // The partner after it: in the buffer's extra byte at the latest.
        if (k + 1 < n && (buffer[k + 1] & mask) == rule.after) ++take;
        ended = true;
        break;
      }
      if (!sink(buffer.data(), take)) return false;
      if (ended) break;
      // Without an end byte take is at most CopyChunk, so the extra byte is read again as the next
      // chunk's first.
      pos += static_cast<std::int64_t>(take);
    }
  }
  return true;
}
