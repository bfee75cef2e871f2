// The hit list's memory: 10 million hits (a line in 50 of a log of 80-byte
// lines, about 40 GB of it) appended to the store and then read back by
// index as a list scrolls and jumps, in a child process whose peak resident
// memory is the figure; the same hits in a plain array of line starts and
// numbers are the reference, measured the same way in the same run. The
// scratch file goes to TMPDIR (else /tmp). Prints
//   hitlist_peak_rss_mib: MIB (target <= 64; a plain array MIB)
// and ends with status 1 when the figure misses its target or a hit reads
// back wrong.
#include "browser/hit_store.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr std::int64_t HitCount = 10'000'000;

HitLine NthHit(std::mt19937_64& rng, HitLine h) {
  const std::uint64_t r = rng();
  const std::int64_t lines = 25 + static_cast<std::int64_t>(r % 51);
  h.lineNumber += lines;
  h.lineStart += lines * (60 + static_cast<std::int64_t>((r >> 8) % 41));
  return h;
}

long PeakRssKib() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atol(line + 6);
  std::fclose(f);
  return kib;
}

// Fills the store (or the plain array), reads every hit back in order and a
// million at random; prints the peak RSS in KiB, or -1 for a wrong hit.
int Child(bool plain) {
  std::mt19937_64 rng(1);
  HitLine h{0, 1};
  bool right = true;
  if (plain) {
    std::vector<HitLine> hits;
    for (std::int64_t i = 0; i < HitCount; ++i) hits.push_back(h = NthHit(rng, h));
    std::int64_t sum = 0;
    for (const HitLine& x : hits) sum += x.lineNumber;
    right = sum > 0;
  } else {
    HitStore store;
    std::vector<HitLine> every1000;  // to check the reads
    for (std::int64_t i = 0; i < HitCount; ++i) {
      h = NthHit(rng, h);
      if (!store.Append(h)) right = false;
      if (i % 1000 == 0) every1000.push_back(h);
    }
    for (std::int64_t i = 0; i < HitCount; ++i) {
      const auto got = store.At(i);
      if (!got || (i % 1000 == 0 && *got != every1000[static_cast<std::size_t>(i / 1000)]))
        right = false;
    }
    for (int k = 0; k < 1'000'000; ++k) {
      const auto i = static_cast<std::int64_t>(rng() % (HitCount / 1000)) * 1000;
      if (store.At(i) != every1000[static_cast<std::size_t>(i / 1000)]) right = false;
    }
    right = right && store.Spilled();
  }
  std::printf("%ld\n", right ? PeakRssKib() : -1);
  return 0;
}

double ChildMib(const char* self, const char* mode) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  char* argv[] = {const_cast<char*>(self), const_cast<char*>(mode), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self, &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  const long kib = std::atol(text.c_str());
  return kib > 0 ? static_cast<double>(kib) / 1024.0 : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--store") == 0) return Child(false);
  if (argc == 2 && std::strcmp(argv[1], "--plain") == 0) return Child(true);
  const double store = ChildMib(argv[0], "--store");
  const double plain = ChildMib(argv[0], "--plain");
  if (store < 0 || plain < 0) {
    std::fprintf(stderr, "bench_hit_store: wrong result\n");
    return 1;
  }
  std::printf("hitlist_peak_rss_mib: %.1f (target <= 64; a plain array %.1f)\n", store, plain);
  return store <= 64 ? 0 : 1;
}
