// What decoded text costs a screen: a screen of mixed-script UTF-8 (Latin,
// Greek, Cyrillic, CJK, emoji, combining marks) decoded and placed in cells
// character by character (widths, clusters, placeholders), against the same
// rows' bytes put in cells one byte a cell as their CP437 glyphs. Both fill
// a 78 x 22 grid of cells, the browser's window.
//
// The difference is then laid on the browser's own drawing of that screen
// byte by byte, measured in the same run, as a first read on the decoded
// drawing's target (utf8_draw_vs_bytes: at most 2.0). Prints
// `NAME: RATIO (target ...)` lines; the status is 1 when a figure misses its
// target.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/browse_key_table.h"
#include "browser/browser.h"
#include "browser/testing/file_window_testing.h"
#include "lib/colors.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/host/text_columns.h"
#include "toolkit/host/unicode_text.h"
#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

constexpr int Rows = 22;
constexpr int Columns = 78;

// Each longer than the window is wide.
const char* const kLines[] = {
    "Zażółć gęślą jaźń — Größe, Straße, naïve café, señor, Ærøskøbing, İstanbul, "
    "Dvořák, Łódź, Kraków, Smørrebrød.",
    "Καλημέρα κόσμε· ΚΑΛΗΜΈΡΑ ΚΌΣΜΕ — Ξεσκεπάζω την ψυχοφθόρα βδελυγμία, "
    "Τάχιστη αλώπηξ βαφής ψημένη γη.",
    "Съешь же ещё этих мягких французских булок, да выпей чаю. ЖЁЛТЫЙ ЩИТ, "
    "Широкая электрификация южных губерний.",
    "日本語のテキストと中文字符、한국어 텍스트도 섞여 있습니다。全角ＡＢＣ１２３、"
    "東京都渋谷区、北京市海淀区。",
    "Status 😀 ok 👍🏽 done 🇩🇪🇫🇷 team 👩‍💻 👨‍👩‍👧 ❤️ ☕ "
    "🚀 "
    "build "
    "✅ "
    "deploy "
    "🎉 "
    "tests 🧪 passed 🟢 coverage 📈 up.",
    "Vie\u0323\u0302t Nam: Tiếng Việt có dấu; cafe\u0301, n\u0303, Z\u0307, "
    "a\u0300 la carte, re\u0301sume\u0301, A\u030A, o\u0308\u0304, ǖ and ḗ.",
};

std::string LineOfRow(int row) {
  return kLines[row % std::size(kLines)];
}

// A screen's worth of cells, as a screen of Unicode cells would hold them.
struct Grid {
  std::array<std::array<char32_t, Columns>, Rows> glyph{};
  std::array<std::array<std::uint8_t, Columns>, Rows> marks{};
};

void BM_PlaceMixedScreen(benchmark::State& state) {
  std::vector<std::string> rows;
  for (int r = 0; r < Rows; ++r) rows.push_back(LineOfRow(r));
  Grid grid;
  RowPlacer placer;
  for (auto _ : state) {
    for (int r = 0; r < Rows; ++r) {
      const std::string& row = rows[static_cast<std::size_t>(r)];
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(row.data());
      placer.Start(0, Columns);
      for (std::size_t i = 0; i < row.size() && !placer.Full();) {
        const Utf8Char c = DecodeUtf8Char(bytes + i, row.size() - i);
        placer.Put(c);
        i += c.length;
      }
      auto& line = grid.glyph[static_cast<std::size_t>(r)];
      line.fill(U' ');
      for (const PlacedCell& c : placer.Finish()) {
        line[static_cast<std::size_t>(c.column)] = c.glyph;
        grid.marks[static_cast<std::size_t>(r)][static_cast<std::size_t>(c.column)] =
            static_cast<std::uint8_t>(c.marksEnd - c.marksBegin);
        if (c.width == 2) line[static_cast<std::size_t>(c.column) + 1] = 0;
      }
    }
    benchmark::DoNotOptimize(grid);
  }
}
BENCHMARK(BM_PlaceMixedScreen)->Repetitions(5);

void BM_PlaceByteScreen(benchmark::State& state) {
  std::vector<std::string> rows;
  for (int r = 0; r < Rows; ++r) rows.push_back(LineOfRow(r));
  Grid grid;
  for (auto _ : state) {
    for (int r = 0; r < Rows; ++r) {
      const std::string& row = rows[static_cast<std::size_t>(r)];
      auto& line = grid.glyph[static_cast<std::size_t>(r)];
      line.fill(U' ');
      const std::size_t n = std::min<std::size_t>(row.size(), Columns);
      for (std::size_t i = 0; i < n; ++i)
        line[i] = Cp437ToUnicode(static_cast<std::uint8_t>(row[i]));
    }
    benchmark::DoNotOptimize(grid);
  }
}
BENCHMARK(BM_PlaceByteScreen)->Repetitions(5);

// The browser's drawing of the same rows byte by byte, from the page cache.
struct MixedFile {
  std::unique_ptr<TempDir> dir;
  std::string path;
};

MixedFile& TheFile() {
  static MixedFile f = [] {
    MixedFile out;
    out.dir = std::make_unique<TempDir>();
    out.path = *out.dir / "mixed";
    std::string text;
    for (int r = 0; r < 200; ++r) text += LineOfRow(r) + "\n";
    if (!MakeSparse(out.path, static_cast<std::int64_t>(text.size()), {{0, text}})) {
      std::fprintf(stderr, "unicode_text_bench: cannot make the data file\n");
      std::exit(1);
    }
    return out;
  }();
  return f;
}

void BM_BrowserDrawBytes(benchmark::State& state) {
  VirtualScreen vs;
  ResetBrowseCommands();
  ColorSet colours;
  GetColorSet(colours);
  Browser b;
  if (!b.Create(2, 2, 79, 23, colours, 0x0103, 500 * PageCost)) state.SkipWithError("create");
  b.OpenFile(TheFile().path);
  if (b.LastError() != 0) state.SkipWithError("open");
  b.Lines().SetUtf8Display(false);
  b.SetScrollLimits();
  b.DrawWindow();
  for (auto _ : state) {
    b.UpdateContents();
    benchmark::DoNotOptimize(b.BottomPos());
  }
}
BENCHMARK(BM_BrowserDrawBytes)->Repetitions(5);

// The browser's drawing of the same rows decoded: every character placed as
// itself (line_rows.h), against the byte drawing above.
void BM_BrowserDrawUtf8(benchmark::State& state) {
  VirtualScreen vs;
  ResetBrowseCommands();
  ColorSet colours;
  GetColorSet(colours);
  Browser b;
  if (!b.Create(2, 2, 79, 23, colours, 0x0103, 500 * PageCost)) state.SkipWithError("create");
  b.OpenFile(TheFile().path);
  if (b.LastError() != 0) state.SkipWithError("open");
  b.Lines().SetUtf8Display(true);
  b.SetScrollLimits();
  b.DrawWindow();
  for (auto _ : state) {
    b.UpdateContents();
    benchmark::DoNotOptimize(b.BottomPos());
  }
}
BENCHMARK(BM_BrowserDrawUtf8)->Repetitions(5);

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
    const double mixed = times_["BM_PlaceMixedScreen"], bytes = times_["BM_PlaceByteScreen"];
    const double draw = times_["BM_BrowserDrawBytes"];
    if (mixed <= 0 || bytes <= 0 || draw <= 0) {
      missed_ = true;
      return;
    }
    std::printf("unicode_place_vs_bytes: %.2f (no target; %.1f us against %.1f us)\n",
                mixed / bytes, mixed / 1000.0, bytes / 1000.0);
    // The browser's byte drawing with the placing's extra cost laid on it:
    // a model of the draw from the placer alone, beside the draw itself
    // (utf8_draw_vs_bytes, which holds the target).
    const double projected = (draw + mixed - bytes) / draw;
    std::printf(
        "utf8_draw_vs_bytes_projected: %.2f (no target; %.1f us of decoding on %.1f us of "
        "drawing)\n",
        projected, (mixed - bytes) / 1000.0, draw / 1000.0);
    const double decoded = times_["BM_BrowserDrawUtf8"];
    if (decoded > 0) {
      std::printf("utf8_draw_vs_bytes: %.2f (target <= %.1f; %.1f us against %.1f us)\n",
                  decoded / draw, DrawTarget, decoded / 1000.0, draw / 1000.0);
      if (decoded / draw > DrawTarget) missed_ = true;
    }
  }
  bool Missed() const { return missed_; }

 private:
  static constexpr double DrawTarget = 2.0;
  bool missed_ = false;
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  TheFile();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  TheFile().dir.reset();
  return reporter.Missed() ? 1 : 0;
}
