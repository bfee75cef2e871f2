/*
 * Checks a HitStore against the vector it was filled from: within its memory limit, spilled to
 * disk, and with no directory for a scratch file. Each test seeds its own generator with a fixed
 * number, so a run repeats, then builds the hits, appends them in order and reads them back by
 * index.
 */
#include "browser/hit_store.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

// Hits as a search finds them: lines some way apart, now and then one far
// off (past a line of gigabytes).
std::vector<HitLine> Hits(std::mt19937_64& rng, std::size_t n) {
  std::vector<HitLine> v;
  HitLine h{0, 1};
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t r = rng();
    const std::int64_t lines = 1 + static_cast<std::int64_t>(r % 100);
    std::int64_t bytes = lines * (1 + static_cast<std::int64_t>((r >> 8) % 200));
    // True for about one hit in 16; the 5 GiB added makes a difference too big for 32 bits.
    if (r >> 60 == 0) bytes += std::int64_t{5} << 30;
    h.lineStart += bytes;
    h.lineNumber += lines;
    v.push_back(h);
  }
  return v;
}

void ExpectSame(HitStore& store, const std::vector<HitLine>& hits, std::mt19937_64& rng) {
  ASSERT_EQ(store.Size(), static_cast<std::int64_t>(hits.size()));
  for (std::size_t i = 0; i < hits.size(); i += 1 + rng() % 3) ASSERT_EQ(store.At(i), hits[i]) << i;
  for (int k = 0; k < 2000; ++k) {
    // Needs at least one hit: an empty vector would make this a remainder by zero.
    const std::size_t i = rng() % hits.size();
    ASSERT_EQ(store.At(i), hits[i]) << i;
  }
  EXPECT_FALSE(store.At(-1));
  EXPECT_FALSE(store.At(static_cast<std::int64_t>(hits.size())));
}

TEST(HitStore, KeepsEveryHitInOrderAndReadsItByIndex) {
  std::mt19937_64 rng(5);
  HitStore store;
  const std::vector<HitLine> hits = Hits(rng, 10000);
  for (const HitLine& h : hits) ASSERT_TRUE(store.Append(h));
  ExpectSame(store, hits, rng);
  EXPECT_FALSE(store.Spilled());
  EXPECT_LT(store.Bytes(), static_cast<std::int64_t>(hits.size()) * 4);
  // One before the last is refused and leaves the store as it was.
  EXPECT_FALSE(store.Append({hits.back().lineStart - 1, hits.back().lineNumber}));
  EXPECT_EQ(store.Size(), static_cast<std::int64_t>(hits.size()));
  store.Clear();
  EXPECT_EQ(store.Size(), 0);
  EXPECT_FALSE(store.At(0));
}

TEST(HitStore, PastItsMemoryLimitTheHitsGoToAScratchFile) {
  TempDir dir;
  ScopedEnv tmp("TMPDIR", dir.Path());
  std::mt19937_64 rng(7);
  HitStore store(4096);
  // 1,572,864 hits, nearly all taking two bytes or more, so the stream outgrows WriteSize more
  // than once.
  const std::vector<HitLine> hits = Hits(rng, 3 * HitStore::WriteSize / 2);
  // The list is read while it fills: the block being filled, and the first.
  for (std::size_t i = 0; i < hits.size(); ++i) {
    ASSERT_TRUE(store.Append(hits[i]));
    // 997 is no multiple of BlockHits, so the place read within the filling block shifts; At(0)
    // then displaces the cached block.
    if (i % 997 == 0) {
      ASSERT_EQ(store.At(i), hits[i]);
      ASSERT_EQ(store.At(0), hits[0]);
    }
  }
  EXPECT_TRUE(store.Spilled());
  ExpectSame(store, hits, rng);
}

TEST(HitStore, WithoutAScratchFileTheHitsStayInMemory) {
  ScopedEnv tmp("TMPDIR", "/nonexistent/dir");
  std::mt19937_64 rng(9);
  HitStore store(1024);
  // Far more than 1024 bytes, so the limit is passed early and most appends come after it.
  const std::vector<HitLine> hits = Hits(rng, 50000);
  for (const HitLine& h : hits) ASSERT_TRUE(store.Append(h));
  EXPECT_FALSE(store.Spilled());
  ExpectSame(store, hits, rng);
}

}  // namespace
