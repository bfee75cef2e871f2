// The presentation's cost: bytes sent for a full redraw of 80 x 25, for a
// one-line scroll of a 78 x 22 window area and for one changed cell, and the
// time of a full redraw. Prints `NAME: VALUE (target ...)` lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "toolkit/host/cp437.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/screen_session.h"
#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

// A typical screen: the desktop pattern, a framed window with text lines in
// two attributes, a key bar.
void DrawTypicalScreen() {
  for (int r = 1; r <= 25; ++r) PutChars(0xB0, 80, r, 1, 0x17);
  PutChars(0xCD, 78, 1, 2, 0x1F);
  PutChars(0xCD, 78, 24, 2, 0x1F);
  for (int r = 2; r <= 23; ++r) {
    PutText("\xBA", r, 1, 0x1F);
    PutText("\xBA", r, 80, 0x1F);
    std::string line = "Line " + std::to_string(r) + ": the quick brown fox jumps over the dog";
    line.resize(78, ' ');
    PutText(line, r, 2, r % 5 == 0 ? 0x70 : 0x1E);
  }
  PutText(" F1 Help  F3 Open  F7 Search  Esc Quit", 25, 1, 0x30);
}

std::size_t Measure(VirtualScreen& vs, void (*change)()) {
  PresentScreen();
  vs.ClearOutput();
  change();
  PresentScreen();
  return vs.Output().size();
}

void BM_FullRedraw(benchmark::State& state) {
  VirtualScreen vs(25, 80, ColorDepth::True24);
  DrawTypicalScreen();
  for (auto _ : state) {
    InvalidateScreen();
    PresentScreen();
    benchmark::DoNotOptimize(vs.Output().size());
    vs.ClearOutput();
  }
}
BENCHMARK(BM_FullRedraw);

class LineReporter : public benchmark::ConsoleReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_name.function_name == "BM_FullRedraw") {
        std::printf("presenter_full_redraw_time: %.1f us (target < 2000 us)\n",
                    r.GetAdjustedRealTime() / 1000.0);
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  struct Depth {
    const char* name;
    ColorDepth depth;
  };
  for (const Depth& d : {Depth{"24bit", ColorDepth::True24}, Depth{"16", ColorDepth::Ansi16}}) {
    VirtualScreen vs(25, 80, d.depth);
    DrawTypicalScreen();
    PresentScreen();
    std::size_t full = vs.Output().size();
    std::size_t scroll = Measure(vs, [] {
      ScrollAreaUp(2, 2, 79, 23, 1);
      PutText(std::string(78, 'x'), 23, 2, 0x1E);
    });
    std::size_t cell = Measure(vs, [] { PutText("!", 12, 40, 0x4F); });
    std::printf("presenter_full_redraw_bytes_%s: %zu (target < 16000)\n", d.name, full);
    std::printf("presenter_scroll_78x22_bytes_%s: %zu (target < full redraw)\n", d.name, scroll);
    std::printf("presenter_one_cell_bytes_%s: %zu (target <= 48)\n", d.name, cell);
  }
  benchmark::Initialize(&argc, argv);
  LineReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
