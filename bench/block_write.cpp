// The three copies out of a browsed file against `cp` of the same bytes, on
// a memory file system (/dev/shm, or BENCH_DIR), so that no disk hides what
// the program itself costs. The source is 1 GiB (BENCH_MIB sets the size) of
// text lines with bytes above 127 in them; each copy goes to a file that does
// not exist yet, made anew for every run:
//   blockwrite_vs_cp: the whole file as a block, written by the browser;
//   blockwrite_7bit_vs_cp: the same in 7-bit mode (every byte masked);
//   blockappend_vs_cp: the block appended to an empty file (Over&lay);
//   fileprint_vs_cp: the whole file printed, the printer being a file.
// Each figure is a ratio against cp measured in the same run, the best of
// several runs on both sides. Prints one line per figure:
//   NAME: RATIO (target <= T; OURS ms vs CP ms)
// and ends with status 1 when a figure misses its target or a copy is wrong.
#include <fcntl.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "browser/testing/browse_test_window.h"
#include "lib/files.h"
#include "toolkit/host/testing/scoped_env.h"
#include "view/write_confirm.h"

extern char** environ;

namespace {

constexpr int Repeats = 5;
constexpr double Target = 1.5;
bool failed = false;

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Lines of 20 to 120 bytes, now and then a byte above 127, ending in CR LF.
bool Generate(const std::string& path, std::int64_t bytes) {
  const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  if (fd < 0) return false;
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  std::string chunk;
  while (chunk.size() < (1u << 20)) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const std::size_t len = 20 + x % 101;
    for (std::size_t i = 0; i < len; ++i) {
      const std::uint64_t c = (x >> (i % 48)) % 40;
      chunk += c < 26 ? static_cast<char>('a' + c) : c < 36 ? ' ' : static_cast<char>(0x80 + c);
    }
    chunk += "\r\n";
  }
  bool ok = true;
  for (std::int64_t written = 0; ok && written < bytes;) {
    const auto n = static_cast<std::size_t>(
        std::min<std::int64_t>(bytes - written, static_cast<std::int64_t>(chunk.size())));
    ok = ::write(fd, chunk.data(), n) == static_cast<ssize_t>(n);
    written += static_cast<std::int64_t>(n);
  }
  return ::close(fd) == 0 && ok;
}

void Cp(const std::string& from, const std::string& to) {
  std::string a0 = "cp", a1 = from, a2 = to;
  char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0) {
    failed = true;
    return;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
}

// The output equals the source, every byte ANDed with mask.
bool SameBytes(const std::string& source, const std::string& output, std::uint8_t mask) {
  std::FILE* a = std::fopen(source.c_str(), "rb");
  std::FILE* b = std::fopen(output.c_str(), "rb");
  bool same = a != nullptr && b != nullptr;
  std::vector<std::uint8_t> x(1 << 20), y(1 << 20);
  while (same) {
    const std::size_t n = std::fread(x.data(), 1, x.size(), a);
    const std::size_t m = std::fread(y.data(), 1, y.size(), b);
    if (n != m) same = false;
    for (std::size_t i = 0; same && i < n; ++i) same = (x[i] & mask) == y[i];
    if (n == 0) break;
  }
  if (a) std::fclose(a);
  if (b) std::fclose(b);
  return same;
}

// Runs cp and ours alternately into a fresh output, the best of each; checks
// the last output of ours.
void Measure(const char* name, const std::string& source, const std::string& output,
             std::uint8_t mask, const std::function<void()>& ours) {
  double best = 1e30, reference = 1e30;
  for (int i = 0; i < Repeats; ++i) {
    ::unlink(output.c_str());
    double t0 = Now();
    Cp(source, output);
    reference = std::min(reference, Now() - t0);
    ::unlink(output.c_str());
    t0 = Now();
    ours();
    best = std::min(best, Now() - t0);
  }
  if (!SameBytes(source, output, mask)) {
    std::fprintf(stderr, "bench_block_write: %s wrote other bytes\n", name);
    failed = true;
  }
  ::unlink(output.c_str());
  const double ratio = best / reference;
  std::printf("%s: %.2f (target <= %.1f; %.0f ms vs %.0f ms)\n", name, ratio, Target, best * 1e3,
              reference * 1e3);
  std::fflush(stdout);
  if (ratio > Target) failed = true;
}

bool Reported(BrowseTestWindow& w, const char* name) {
  if (w.TakeReports().empty()) return false;
  std::fprintf(stderr, "bench_block_write: %s reported an error\n", name);
  failed = true;
  return true;
}

}  // namespace

int main() {
  const char* dirText = std::getenv("BENCH_DIR");
  const std::string dir = dirText ? dirText : "/dev/shm";
  const char* mibText = std::getenv("BENCH_MIB");
  const std::int64_t bytes = (mibText ? std::atoll(mibText) : 1024) << 20;
  struct statvfs fs {};
  if (::statvfs(dir.c_str(), &fs) != 0 ||
      static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize) < 2.2 * bytes) {
    std::fprintf(stderr, "bench_block_write: %s is missing or has not room for two copies\n",
                 dir.c_str());
    return 1;
  }
  const std::string base = dir + "/bench_block_write." + std::to_string(::getpid());
  const std::string source = base + ".src", output = base + ".out";
  if (!Generate(source, bytes)) {
    std::fprintf(stderr, "bench_block_write: cannot write %s\n", source.c_str());
    ::unlink(source.c_str());
    return 1;
  }

  BrowseTestWindow w(25, MaxPages);
  if (!w.Created() || !w.Open(source)) {
    std::fprintf(stderr, "bench_block_write: cannot browse %s\n", source.c_str());
    ::unlink(source.c_str());
    return 1;
  }
  Browser& b = w.B();
  b.SetFileNamePromptHook([&output](const PromptRequest&, PString& answer) {
    answer = output;
    return true;
  });
  // The whole file: in hex mode the last row is reached without a walk; only
  // the end is marked, so the block starts at the beginning.
  b.SetBrowseOptions(HexMode);
  b.GotoLine(b.Lines().RowOf(b.LastPos()));
  b.MarkBlock(BlockMark::End, true);
  if (b.BlockEnd().pos != bytes) {
    std::fprintf(stderr, "bench_block_write: the block is not the whole file\n");
    ::unlink(source.c_str());
    return 1;
  }

  Measure("blockwrite_vs_cp", source, output, 0xFF, [&] {
    b.WriteBlock(false);
    Reported(w, "the block write");
  });
  b.SetBrowseOptions(SevenBit);
  Measure("blockwrite_7bit_vs_cp", source, output, 0x7F, [&] {
    b.WriteBlock(false);
    Reported(w, "the 7-bit block write");
  });
  b.ClearBrowseOptions(SevenBit);
  Measure("blockappend_vs_cp", source, output, 0xFF, [&] {
    if (std::FILE* f = std::fopen(output.c_str(), "wb")) std::fclose(f);
    AppendBlockToFile(output, b);
  });
  {
    ScopedEnv printer("LPT1", output);
    Measure("fileprint_vs_cp", source, output, 0xFF, [&] {
      if (!CopyFile(source, "LPT1")) failed = true;
    });
  }
  ::unlink(source.c_str());
  return failed ? 1 : 0;
}
