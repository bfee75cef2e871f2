// The browser engine's file side against the host's own tools, on a 4 GiB
// file of CR LF text lines and on 1 GiB of the same (and its LF twin, read by
// the Unix rule for the _lf figures), which the program writes under /tmp
// (BENCH_DIR), keeps warm in the page cache, and removes at the end. Each
// figure is a ratio against its reference measured in the same run; the best
// of several runs is taken on both sides. Prints one line per figure:
//   NAME: RATIO (target <= T, aim A)
// and ends with status 1 when a figure misses its target or a result is wrong.
//
// BENCH_MIB sets the size of the smaller files (default 1024; the large one
// is four of them) for a quick trial run. BENCH_TUNE=1 prints, instead of the
// figures, the times of counting and searching the large file with 1 to all
// cores, and of counting stretches of 4 to 128 MiB alone and in parallel:
// the measures behind the parallel tuning (parallel_scan.cpp).
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "browser/file_search.h"
#include "browser/line_model.h"
#include "browser/parallel_scan.h"

extern char** environ;

namespace {

constexpr int Repeats = 7;
const char* const MissingText = "Fehlerbehandlung im Modul";

struct Data {
  std::string crlf;   // CR LF lines
  std::string lf;     // the same lines ending in LF
  std::string large;  // four copies of crlf
  std::int64_t lines = 0;
};

bool failed = false;

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Text lines of 20 to 120 characters: words of random letters with now and
// then a capital, a digit or a punctuation mark.
bool Generate(Data& d, std::int64_t bytes) {
  const int fc = ::open(d.crlf.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  const int fl = ::open(d.lf.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  if (fc < 0 || fl < 0) return false;
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  std::string bc, bl;
  bc.reserve(1 << 21);
  bl.reserve(1 << 21);
  std::int64_t written = 0;
  bool ok = true;
  while (written < bytes && ok) {
    bc.clear();
    bl.clear();
    while (bc.size() < (1u << 20)) {
      const int len = 20 + static_cast<int>(next() % 101);
      std::string line;
      line.reserve(static_cast<std::size_t>(len));
      while (static_cast<int>(line.size()) < len) {
        const std::uint64_t r = next();
        const int word = 1 + static_cast<int>(r % 9);
        for (int i = 0; i < word && static_cast<int>(line.size()) < len; ++i) {
          const std::uint64_t c = (r >> (8 + 5 * i)) % 32;
          line += c < 26 ? static_cast<char>('a' + c) : "0123,."[c - 26];
        }
        if (r >> 60 == 0 && !line.empty()) line.back() = static_cast<char>('A' + r % 26);
        if (static_cast<int>(line.size()) < len) line += ' ';
      }
      bc += line;
      bc += "\r\n";
      bl += line;
      bl += '\n';
      ++d.lines;
    }
    ok = ::write(fc, bc.data(), bc.size()) == static_cast<ssize_t>(bc.size()) &&
         ::write(fl, bl.data(), bl.size()) == static_cast<ssize_t>(bl.size());
    written += static_cast<std::int64_t>(bc.size());
  }
  // Clean pages: no write-back runs while the figures are taken.
  ok = ok && ::fsync(fc) == 0 && ::fsync(fl) == 0;
  ::close(fc);
  ::close(fl);
  return ok;
}

// The large file: four copies of the CR LF file.
bool MakeLarge(const Data& d) {
  const int in = ::open(d.crlf.c_str(), O_RDONLY);
  const int out = ::open(d.large.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  bool ok = in >= 0 && out >= 0;
  std::vector<char> buf(1 << 20);
  for (int copy = 0; ok && copy < 4; ++copy) {
    ok = ::lseek(in, 0, SEEK_SET) == 0;
    for (ssize_t n; ok && (n = ::read(in, buf.data(), buf.size())) != 0;)
      ok = n > 0 && ::write(out, buf.data(), static_cast<std::size_t>(n)) == n;
  }
  ok = ok && ::fsync(out) == 0;
  if (in >= 0) ::close(in);
  if (out >= 0) ::close(out);
  return ok;
}

// Runs a command without a shell; its standard output is returned.
std::string Run(const std::vector<std::string>& args, bool cLocale) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LC_", 3) != 0 && std::strncmp(*e, "LANG", 4) != 0) envStore.push_back(*e);
  if (cLocale) envStore.push_back("LC_ALL=C");
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  int out[2];
  if (::pipe(out) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  if (rc == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  return text;
}

// Reads a file through, so that its pages are in the host's cache.
void Warm(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  std::vector<char> buf(1 << 20);
  while (::read(fd, buf.data(), buf.size()) > 0) {
  }
  ::close(fd);
}

// Both sides alternately, the best of each.
double Ratio(const std::function<void()>& ours, const std::function<void()>& reference) {
  double a = 1e30, b = 1e30;
  for (int i = 0; i < Repeats; ++i) {
    double t0 = Now();
    reference();
    b = std::min(b, Now() - t0);
    t0 = Now();
    ours();
    a = std::min(a, Now() - t0);
  }
  if (std::getenv("BENCH_VERBOSE")) std::fprintf(stderr, "  ours %.4f s, reference %.4f s\n", a, b);
  return a / b;
}

void Report(const char* name, double value, double target, double aim) {
  std::printf("%s: %.2f (target <= %.1f, aim %.1f)\n", name, value, target, aim);
  std::fflush(stdout);
  if (value > target) failed = true;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench_browser_engine: wrong result: %s\n", what);
    failed = true;
  }
}

// The cache as the viewer sizes it: three quarters of the largest free block.
std::int64_t Budget() {
  const std::int64_t largest = LargestFreeBlock();
  return largest - largest / 4;
}

std::int64_t CountFile(const std::string& path, const LineEndRule& rule = DosLineEnds) {
  LineModel w;
  if (w.File().Create(Budget()) != DosOk || w.OpenFile(path) != 0) return -1;
  w.SetLineEndRule(rule);
  w.CountLines();
  return w.LineCount();
}

bool SearchFile(const std::string& path, const char* options,
                const LineEndRule& rule = DosLineEnds) {
  LineModel w;
  if (w.File().Create(Budget()) != DosOk || w.OpenFile(path) != 0) return true;
  w.SetLineEndRule(rule);
  return FileSearch(w).Search(MissingText, ParseSearchOptions(options, true)).found;
}

void CountLinesVsWc(const std::string& path, std::int64_t lines, const char* name, double target,
                    double aim) {
  std::int64_t count = 0;
  std::string wc;
  const double r = Ratio([&] { count = CountFile(path); },
                         [&] {
                           wc = Run({"wc", "-l", path}, true);
                         });
  // CountLines includes the empty line after the final CR LF.
  Check(count == lines + 1, name);
  Check(std::atoll(wc.c_str()) == lines, "wc -l");
  Report(name, r, target, aim);
}

// The Unix rule on the LF file, against the same reference: as fast as the
// DOS rule.
void CountLinesLfVsWc(const Data& d) {
  std::int64_t count = 0;
  std::string wc;
  const double r = Ratio([&] { count = CountFile(d.lf, UnixLineEnds); },
                         [&] {
                           wc = Run({"wc", "-l", d.lf}, true);
                         });
  Check(count == d.lines + 1, "CountLines, Unix rule");
  Check(std::atoll(wc.c_str()) == d.lines, "wc -l");
  Report("countlines_lf_vs_wc", r, 2.0, 1.2);
}

void SearchLfVsGrep(const Data& d) {
  bool found = true;
  std::string grep;
  const double r = Ratio([&] { found = SearchFile(d.lf, "G", UnixLineEnds); },
                         [&] {
                           grep = Run({"grep", "-c", "-F", MissingText, d.lf}, true);
                         });
  Check(!found && std::atoll(grep.c_str()) == 0 && !grep.empty(), "search, Unix rule");
  Report("search_lf_vs_grep", r, 1.0, 1.0);
}

// An absent text, from the start: the whole file searched; with U against
// grep ignoring case.
void SearchVsGrep(const std::string& path, const char* name, const char* nameU, double target,
                  double targetU) {
  bool found = true;
  std::string grep;
  double r = Ratio([&] { found = SearchFile(path, "G"); },
                   [&] {
                     grep = Run({"grep", "-c", "-F", MissingText, path}, true);
                   });
  Check(!found && std::atoll(grep.c_str()) == 0 && !grep.empty(), name);
  Report(name, r, target, target);
  r = Ratio([&] { found = SearchFile(path, "GU"); },
            [&] {
              grep = Run({"grep", "-c", "-i", "-F", MissingText, path}, true);
            });
  Check(!found && std::atoll(grep.c_str()) == 0 && !grep.empty(), nameU);
  Report(nameU, r, targetU, targetU);
}

// The whole process's peak resident memory while counting and searching the
// large file, in a child: the page cache and every worker's buffer.
void PeakRss(const Data& d, const char* self) {
  const std::string out = Run({self, "--rss-child", d.large}, false);
  const double mib = std::atof(out.c_str()) / 1024.0;
  Check(mib > 0, "peak RSS child");
  Report("peak_rss_mib", mib, 16.0, 16.0);
}

int RssChild(const char* path) {
  CountFile(path);
  SearchFile(path, "GU");
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 1;
  char line[256];
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) std::printf("%ld\n", std::atol(line + 6));
  std::fclose(f);
  return 0;
}

// The best of a few runs, in seconds.
double Best(const std::function<void()>& f) {
  double best = 1e30;
  for (int i = 0; i < 3; ++i) {
    const double t0 = Now();
    f();
    best = std::min(best, Now() - t0);
  }
  return best;
}

// The measures behind the tuning, on stderr: one open line model each, so
// that only the walks are timed.
void Tune(const Data& d) {
  const ParallelTuning measured = DefaultParallelTuning();
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  LineModel w;
  if (w.File().Create(Budget()) != DosOk || w.OpenFile(d.large) != 0) {
    failed = true;
    return;
  }
  const auto count = [&] {
    w.SetLineCount(0);
    w.CountLines();
  };
  const auto search = [&](const char* options) {
    w.SetTop(0, 1);
    FileSearch(w).Search(MissingText, ParseSearchOptions(options, true));
  };
  std::fprintf(stderr, "wc -l, large file: %.3f s\n", Best([&] {
                 Run({"wc", "-l", d.large}, true);
               }));
  std::fprintf(stderr, "threads  buffer KiB  count s  search s  search U s\n");
  for (int t = 1; t <= cores; t = t < 4 ? t + 1 : t + 2) {
    for (std::size_t kib : {128, 256, 512, 1024}) {
      if (t < 6 && kib != 256) continue;
      ParallelTuning tuning = measured;
      tuning.threads = t;
      tuning.bufferSize = kib << 10;
      w.SetParallelTuning(tuning);
      std::fprintf(stderr, "%7d  %10zu  %7.3f  %8.3f  %10.3f\n", t, kib, Best(count),
                   Best([&] { search("G"); }), Best([&] { search("GU"); }));
    }
  }
  w.SetParallelTuning(measured);
  std::fprintf(stderr, "stretch MiB  alone ms  parallel ms\n");
  for (std::int64_t mib : {2, 4, 8, 16, 32, 64, 128}) {
    const std::string piece = d.crlf + ".piece";
    {
      const int in = ::open(d.crlf.c_str(), O_RDONLY);
      const int out = ::open(piece.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
      std::vector<char> buf(static_cast<std::size_t>(mib << 20));
      const ssize_t n = ::read(in, buf.data(), buf.size());
      if (n > 0 && ::write(out, buf.data(), static_cast<std::size_t>(n)) != n) failed = true;
      ::close(in);
      ::close(out);
    }
    LineModel p;
    if (p.File().Create(Budget()) != DosOk || p.OpenFile(piece) != 0) failed = true;
    const auto countPiece = [&] {
      p.SetLineCount(0);
      p.CountLines();
    };
    ParallelTuning tuning = measured;
    tuning.threshold = std::int64_t{1} << 62;
    p.SetParallelTuning(tuning);
    const double alone = Best(countPiece);
    tuning.threshold = 1;
    p.SetParallelTuning(tuning);
    const double together = Best(countPiece);
    std::fprintf(stderr, "%11lld  %8.2f  %11.2f\n", static_cast<long long>(mib), alone * 1e3,
                 together * 1e3);
    ::unlink(piece.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--rss-child") == 0) return RssChild(argv[2]);
  const char* mibText = std::getenv("BENCH_MIB");
  const std::int64_t mib = mibText ? std::atoll(mibText) : 1024;
  const char* dirText = std::getenv("BENCH_DIR");
  Data d;
  const std::string base = std::string(dirText ? dirText : "/tmp") + "/bench_browser_engine." +
                           std::to_string(::getpid());
  d.crlf = base + ".crlf";
  d.lf = base + ".lf";
  d.large = base + ".large";
  const auto removeAll = [&] {
    ::unlink(d.crlf.c_str());
    ::unlink(d.lf.c_str());
    ::unlink(d.large.c_str());
  };
  if (!Generate(d, mib << 20) || !MakeLarge(d)) {
    std::fprintf(stderr, "bench_browser_engine: cannot write %s\n", base.c_str());
    removeAll();
    return 1;
  }
  Warm(d.crlf);
  Warm(d.lf);
  Warm(d.large);

  if (std::getenv("BENCH_TUNE")) {
    Tune(d);
    removeAll();
    return failed ? 1 : 0;
  }
  const std::vector<std::function<void()>> measures = {
      [&] { CountLinesVsWc(d.large, 4 * d.lines, "countlines_vs_wc", 0.5, 0.35); },
      [&] { CountLinesVsWc(d.crlf, d.lines, "countlines_1g_vs_wc", 2.0, 1.2); },
      [&] { CountLinesLfVsWc(d); },
      [&] { SearchVsGrep(d.large, "search_vs_grep", "search_u_vs_grep_i", 0.2, 0.1); },
      [&] { SearchVsGrep(d.crlf, "search_1g_vs_grep", "search_u_1g_vs_grep_i", 1.0, 1.0); },
      [&] { SearchLfVsGrep(d); },
      [&] { PeakRss(d, argv[0]); },
  };
  for (const auto& m : measures) m();

  removeAll();
  return failed ? 1 : 0;
}
