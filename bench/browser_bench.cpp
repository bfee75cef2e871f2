// The browser's cost does not grow with the file: opening a 4 GiB file and
// drawing its first screen against the same for a 1 MiB file, and 1,000
// LineDown with the top 3 GiB into a file against 1,000 at its start. And
// decoding UTF-8 costs a small constant: a screen of UTF-8 text drawn
// decoded against the same screen drawn byte by byte. All run on the virtual
// screen (no terminal needed) with a page cache of 500 pages, and print
// `NAME: RATIO (target ...)` lines; the status is 1 when a figure misses its
// target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "browser/browse_key_table.h"
#include "browser/browser.h"
#include "browser/testing/file_window_testing.h"
#include "lib/colors.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

constexpr std::int64_t MiB = std::int64_t{1} << 20;
constexpr std::int64_t GiB = std::int64_t{1} << 30;

// Text lines of varying length, n bytes.
std::string TextLines(std::int64_t n) {
  std::string s;
  for (int i = 0; static_cast<std::int64_t>(s.size()) < n; ++i)
    s += "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 70), '.') + "\r\n";
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// UTF-8 text as it comes: German prose with its umlauts and sharp s, and
// tables drawn with box characters, a few characters CP437 lacks among them.
std::string Utf8Lines(std::int64_t n) {
  static const char* const kLines[] = {
      "Die B\xC3\xA4ume bl\xC3\xBChen fr\xC3\xBCh im M\xC3\xA4rz; \xC3\xBC"
      "bermorgen gie\xC3\x9Ft es in Str\xC3\xB6men \xC3\xBC"
      "ber M\xC3\xBCnchen.",
      "\xE2\x94\x82 Gr\xC3\xB6\xC3\x9F"
      "e   \xE2\x94\x82 \xC3\x84pfel \xC2\xBD kg "
      "\xE2\x94\x82 12,50 \xE2\x82\xAC \xE2\x94\x82 \xC2\xB1 2\xC2\xB0 \xE2\x94\x82",
      "\xE2\x94\x9C\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
      "\xE2\x94\x80\xE2\x94\x80\xE2\x94\xBC\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
      "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\xA4",
      "Stra\xC3\x9F"
      "e, Caf\xC3\xA9, Se\xC3\xB1or, Gar\xC3\xA7on \xC2\xAB"
      "zitiert\xC2\xBB and plain ASCII words between them",
  };
  std::string s;
  for (int i = 0; static_cast<std::int64_t>(s.size()) < n; ++i)
    s += std::string(kLines[i % 4]) + " " + std::to_string(i) + "\r\n";
  s.resize(static_cast<std::size_t>(n));
  return s;
}

struct Files {
  std::unique_ptr<TempDir> dir;
  std::string small, large, utf8;
  std::int64_t farTop = 0;  // a line start 3 GiB into `large`
};

Files& TheFiles() {
  static Files f = [] {
    Files out;
    out.dir = SparseTempDir();
    const std::string text = TextLines(MiB);
    out.small = *out.dir / "small";
    out.large = *out.dir / "large";
    out.farTop = 3 * GiB + 2;
    out.utf8 = *out.dir / "utf8";
    if (!MakeSparse(out.utf8, MiB, {{0, Utf8Lines(MiB)}}) ||
        !MakeSparse(out.small, MiB, {{0, text}}) ||
        !MakeSparse(out.large, 4 * GiB, {{0, text}, {3 * GiB, "\r\n" + text}})) {
      std::fprintf(stderr, "browser_bench: cannot make the data files\n");
      std::exit(1);
    }
    return out;
  }();
  return f;
}

ColorSet Colours() {
  ColorSet c;
  GetColorSet(c);
  return c;
}

void OpenAndDraw(benchmark::State& state, const std::string& path) {
  VirtualScreen vs;
  ResetBrowseCommands();
  const ColorSet colours = Colours();
  for (auto _ : state) {
    Browser b;
    if (!b.Create(2, 2, 79, 23, colours, 0x0103, 500 * PageCost)) state.SkipWithError("create");
    b.OpenFile(path);
    if (b.LastError() != 0) state.SkipWithError("open");
    b.SetScrollLimits();
    b.DrawWindow();
    benchmark::DoNotOptimize(b.BottomPos());
    b.Destroy();
  }
}

void BM_OpenSmall(benchmark::State& state) {
  OpenAndDraw(state, TheFiles().small);
}
void BM_OpenLarge(benchmark::State& state) {
  OpenAndDraw(state, TheFiles().large);
}
BENCHMARK(BM_OpenSmall)->Repetitions(5);
BENCHMARK(BM_OpenLarge)->Repetitions(5);

void LineDowns(benchmark::State& state, std::int64_t top) {
  VirtualScreen vs;
  ResetBrowseCommands();
  Browser b;
  if (!b.Create(2, 2, 79, 23, Colours(), 0x0103, 500 * PageCost)) state.SkipWithError("create");
  b.OpenFile(TheFiles().large);
  if (b.LastError() != 0) state.SkipWithError("open");
  b.SetScrollLimits();
  b.DrawWindow();
  for (auto _ : state) {
    b.SetTop(top, 1);
    b.UpdateContents();
    for (int i = 0; i < 1000; ++i) b.LineDown();
    benchmark::DoNotOptimize(b.TopPos());
  }
}

void BM_LineDownNear(benchmark::State& state) {
  LineDowns(state, 0);
}
void BM_LineDownFar(benchmark::State& state) {
  LineDowns(state, TheFiles().farTop);
}
BENCHMARK(BM_LineDownNear)->Repetitions(5);
BENCHMARK(BM_LineDownFar)->Repetitions(5);

// The same screen of UTF-8 text redrawn from the page cache, decoded or
// byte by byte.
void DrawUtf8Screen(benchmark::State& state, bool decoded) {
  VirtualScreen vs;
  ResetBrowseCommands();
  Browser b;
  if (!b.Create(2, 2, 79, 23, Colours(), 0x0103, 500 * PageCost)) state.SkipWithError("create");
  b.OpenFile(TheFiles().utf8);
  if (b.LastError() != 0 || !b.Lines().Utf8Display()) state.SkipWithError("open");
  b.Lines().SetUtf8Display(decoded);
  b.SetScrollLimits();
  b.DrawWindow();
  for (auto _ : state) {
    b.UpdateContents();
    benchmark::DoNotOptimize(b.BottomPos());
  }
}

void BM_DrawUtf8Decoded(benchmark::State& state) {
  DrawUtf8Screen(state, true);
}
void BM_DrawUtf8Bytes(benchmark::State& state) {
  DrawUtf8Screen(state, false);
}
BENCHMARK(BM_DrawUtf8Decoded)->Repetitions(5);
BENCHMARK(BM_DrawUtf8Bytes)->Repetitions(5);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    // The fastest repetition of each: the least disturbed by the machine.
    for (const auto& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      auto [it, added] = times_.emplace(r.run_name.function_name, r.GetAdjustedRealTime());
      if (!added && r.GetAdjustedRealTime() < it->second) it->second = r.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    Print("open_large_vs_small", "BM_OpenLarge", "BM_OpenSmall");
    Print("linedown_far_vs_near", "BM_LineDownFar", "BM_LineDownNear");
    Print("utf8_draw_vs_bytes", "BM_DrawUtf8Decoded", "BM_DrawUtf8Bytes", Utf8DrawTarget);
  }

 private:
  // Decoding a screen: a lookup per character beyond ASCII on top of the
  // byte-by-byte drawing.
  static constexpr double Utf8DrawTarget = 2.0;

  void Print(const char* name, const char* measured, const char* reference, double target = 1.5) {
    const double m = times_[measured], ref = times_[reference];
    if (ref <= 0 || m <= 0) {
      missed_ = true;
      return;
    }
    const double ratio = m / ref;
    std::printf("%s: %.2f (target <= %.1f; %.1f us against %.1f us)\n", name, ratio, target,
                m / 1000.0, ref / 1000.0);
    if (ratio > target) missed_ = true;
  }

 public:
  bool Missed() const { return missed_; }

 private:
  bool missed_ = false;
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  TheFiles();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  TheFiles().dir.reset();
  return reporter.Missed() ? 1 : 0;
}
