/*
 * Shows the hits of a search as a scrolling list and returns the one chosen. Create places the
 * window and resets the list; Fill then runs a walk that appends hits to the store and redraws
 * from inside its progress reports; Choose runs the command loop, passing the keys it does not
 * handle itself to Move. These share top_, selected_ and offset_, which index the store and the
 * text, and UpdateContents draws from them, reading the hits back from the store row by row.
 */
#include "browser/hit_list_window.h"

#include <algorithm>
#include <string>

#include "browser/command_codes.h"
#include "toolkit/host/dos_clock.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse_state.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/windows/command_set.h"
#include "toolkit/windows/key_table.h"
#include "toolkit/windows/rect.h"

namespace {

// Control codes lie 64 below their capital letters: 'K' (75) - '@' (64) = 11.
constexpr std::uint8_t Ctl(char letter) {
  return static_cast<std::uint8_t>(letter - '@');
}

// clang-format off
constexpr std::uint8_t kHitListKeys[] = {
    3, 0, 0x00, CmdQuit,             // Ctrl-Break
    3, 0, 0x47, CmdLeftEdge,         // Home
    3, 0, 0x48, CmdLineUp,           // Up
    3, 0, 0x49, CmdPageUp,           // PgUp
    3, 0, 0x4B, CmdLeft,             // Left
    3, 0, 0x4D, CmdRight,            // Right
    3, 0, 0x50, CmdLineDown,         // Down
    3, 0, 0x51, CmdPageDown,         // PgDn
    3, 0, 0x73, CmdLeft10,           // Ctrl-Left
    3, 0, 0x74, CmdRight10,          // Ctrl-Right
    3, 0, 0x76, CmdEndOfFile,        // Ctrl-PgDn
    3, 0, 0x84, CmdTopOfFile,        // Ctrl-PgUp
    2, Ctl('A'), CmdLeft10,
    2, Ctl('C'), CmdPageDown,
    2, Ctl('D'), CmdRight,
    2, Ctl('E'), CmdLineUp,
    2, Ctl('F'), CmdRight10,
    2, Ctl('R'), CmdPageUp,
    2, Ctl('S'), CmdLeft,
    2, Ctl('W'), CmdLineUp,
    2, Ctl('X'), CmdLineDown,
    2, Ctl('Z'), CmdLineDown,
    2, 0x0D, CmdAccept,              // Enter
    2, 0x1B, CmdQuit,                // Esc
    2, 'q', CmdQuit,
    2, 'j', CmdLineDown,
    2, 'k', CmdLineUp,
    2, ' ', CmdPageDown,
    2, 'b', CmdPageUp,
    2, 'g', CmdTopOfFile,
    2, 'G', CmdEndOfFile,
    3, Ctl('K'), Ctl('W'), CmdWriteBlock,
    3, Ctl('Q'), Ctl('C'), CmdEndOfFile,
    3, Ctl('Q'), Ctl('R'), CmdTopOfFile,
    3, Ctl('Q'), Ctl('S'), CmdLeftEdge,
    3, 0, 0xEF, CmdMouseSelect,      // left button
    3, 0, 0xEE, CmdQuit,             // right button
    0,
};
// clang-format on

CommandSet& HitListCommands() {
  static KeyTable table(kHitListKeys, sizeof kHitListKeys + 16);
  static CommandSet set;
  // The table and set are static, so a valid set is built once and then serves all hit lists.
  if (!set.Valid()) CreateCommandSet(table, sizeof kHitListKeys + 16, set);
  return set;
}

constexpr std::int64_t MaxOffset = 999;
constexpr int CloseSpot = 10;  // the close box's hot spot
constexpr std::int64_t PercentDelayMs = 500;
constexpr int ReadStopped = -2;  // Title's figure for a walk that a read ended

}  // namespace

HitListWindow::HitListWindow() = default;

HitListWindow::~HitListWindow() {
  HitListWindow::Destroy();
}

bool HitListWindow::Create(const Rect& inner, const ColorSet& colors, HitLineText text) {
  return Create(inner, colors,
                [text = std::move(text)](std::int64_t pos, std::int64_t offset, int columns,
                                         int row, int column, std::uint8_t attr) {
                  // The wrapper itself is a non-empty function, so the test of draw_ in
                  // UpdateContents cannot notice an empty text; it has to be caught here.
                  if (!text) return;
                  const PString shown = text(pos, offset, static_cast<std::size_t>(columns));
                  // The callback may return more than was asked for; the cut keeps it from running
                  // past the window's right edge.
                  PutText(std::string_view(shown).substr(
                              0, std::min(shown.size(), static_cast<std::size_t>(columns))),
                          row, column, attr);
                });
}

bool HitListWindow::Create(const Rect& inner, const ColorSet& colors, HitLineDraw draw) {
  if (IsInit()) Destroy();
  // inner is where the browser stands on the screen, which spans a screen
  // wider than 80 columns. The list is made as the browser is: on the 80
  // placement columns (its right edge as far from their end as the
  // browser's is from the screen's), then anchored to the screen's width
  // and bottom, so that it lies over the browser and follows a resize.
  const Rect placed{inner.left, inner.top, inner.right - (ScreenColumns - PlacementColumns),
                    inner.bottom};
  // On a 120-column screen an inner right edge of 119 is placed at 119 - 40 = 79, and the anchor
  // to the width brings it back to 119.
  if (!CommandWindow::Init(placed, colors, WindowOption::ClearInside | WindowOption::Framed,
                           HitListCommands(), 0))
    return false;
  AnchorToScreenBottom(ScreenRows - inner.bottom);
  AnchorToScreenWidth();
  draw_ = std::move(draw);
  // The same object can be created again, so the hits and the position of an earlier list must go.
  store_.Clear();
  top_ = selected_ = offset_ = 0;
  whole_ = false;
  AddTitle("");
  Title(-1);
  return true;
}

void HitListWindow::Destroy() {
  CommandWindow::Destroy();
}

// Zero or more is shown as a percentage, -1 gives the bare count, and ReadStopped adds a note that
// the list is incomplete.
void HitListWindow::Title(int percent) {
  std::string t = " Lines with a hit: " + std::to_string(store_.Size());
  if (percent >= 0) t += ", " + std::to_string(percent) + "%";
  // A part that could not be read ends the walk there.
  if (percent == ReadStopped) t += ", the rest unread";
  t += " ";
  SetHeaderText(0, t);
}

bool HitListWindow::Fill(const HitListWalk& walk, std::int64_t total) {
  // The progress callback returns nothing, so an exception is what carries Esc out of the walk;
  // the walk has to let it pass.
  struct Abandoned {};
  store_.Clear();
  whole_ = false;
  top_ = selected_ = offset_ = 0;
  DrawWindow();
  const std::int64_t start = ClockMs();
  // Starting 50 ms back makes the first report look for Esc at once, and -1 makes it draw the rows
  // even when no hit has come yet.
  std::int64_t escCheck = start - 50, drawn = -1;
  try {
    const HitLinesResult r = walk(
        [&](const HitLine& line) { store_.Append(line); },
        [&](std::int64_t done) {
          const std::int64_t now = ClockMs();
          // A walk shorter than the delay shows no percentage. The cap at 99 keeps a running walk
          // from claiming to be done: 2500 of 10000 bytes give 25, all 10000 give 99.
          const int percent = now - start >= PercentDelayMs && total > 0
                                  ? static_cast<int>(std::min<std::int64_t>(done * 100 / total, 99))
                                  : -1;
          // The first rows as soon as they are found, the rest as they change.
          if (store_.Size() != drawn && drawn < Rows()) {
            // drawn is the hit count at the last redraw. Once it reaches the window's rows,
            // further hits fall below them and need no redraw.
            drawn = store_.Size();
            UpdateContents();
          }
          Title(percent);
          DrawFrame();
          if (now - escCheck >= 50) {
            escCheck = now;
            if (EscTyped()) throw Abandoned{};
          }
        });
    whole_ = r.whole;
  } catch (const Abandoned&) {
    // The hits found so far stay in the store and whole_ stays false until the next Fill or Create
    // clears them.
    EraseWindow();
    return false;
  }
  Title(whole_ ? -1 : ReadStopped);
  DrawWindow();
  return true;
}

// The store refuses falling line numbers, so the last hit has the longest one and sets the width
// for all rows: 1234567 takes 7 columns, anything up to 99999 takes 5.
int HitListWindow::NumberDigits() {
  std::int64_t last = 0;
  if (store_.Size() > 0)
    if (const auto h = store_.At(store_.Size() - 1)) last = h->lineNumber;
  return std::max(5, static_cast<int>(std::to_string(last).size()));
}

void HitListWindow::UpdateContents() {
  const int digits = NumberDigits();
  // One column separates number and text: 58 columns with 5 digits leave 52 for the text, which
  // starts at inner column 7.
  const auto columns = static_cast<std::size_t>(std::max(Width() - digits - 1, 0));
  for (int row = 0; row < Rows(); ++row) {
    const std::int64_t index = top_ + row;
    PString line(static_cast<std::size_t>(Width()), ' ');
    std::uint8_t attr = Attr(ColorIndex::Text);
    std::optional<HitLine> hit;
    if (index < store_.Size()) {
      hit = store_.At(index);
      if (hit) {
        const std::string number = std::to_string(hit->lineNumber);
        line.replace(static_cast<std::size_t>(digits) - number.size(), number.size(), number);
      }
      // Set apart from the read above, so the chosen row keeps its colour even if its hit could
      // not be read and the row is blank.
      if (index == selected_) attr = Attr(ColorIndex::Found);
    }
    // This paints the full width, clearing what the row held before, so it must come before the
    // text is drawn over it.
    PutInner(line, row + 1, 1, attr);
    // The text within the window: a character the window's edge would cut
    // shows as the rows show one their edge cuts.
    if (hit && draw_ && columns > 0)
      draw_(hit->lineStart, offset_, static_cast<int>(columns), ScreenRow(row + 1),
            ScreenColumn(digits + 2), attr);
  }
}

// The cases change the position freely, even past the ends; the clamps after the switch bring it
// back into range. Other commands return without a redraw.
void HitListWindow::Move(CommandCode command) {
  const std::int64_t n = store_.Size();
  // A page is one row less than the window, so one row stays in view across a page move; a one-row
  // window still moves by 1.
  const std::int64_t page = std::max(Rows() - 1, 1);
  switch (command) {
    case CmdLineUp:
      --selected_;
      break;
    case CmdLineDown:
      ++selected_;
      break;
    case CmdPageUp:
      selected_ -= page;
      top_ -= page;
      break;
    case CmdPageDown:
      selected_ += page;
      top_ += page;
      break;
    case CmdTopOfFile:
      selected_ = 0;
      break;
    case CmdEndOfFile:
      selected_ = n - 1;
      break;
    case CmdLeft:
      --offset_;
      break;
    case CmdRight:
      ++offset_;
      break;
    case CmdLeft10:
      offset_ -= 10;
      break;
    case CmdRight10:
      offset_ += 10;
      break;
    case CmdLeftEdge:
      offset_ = 0;
      break;
    default:
      return;
  }
  offset_ = std::clamp<std::int64_t>(offset_, 0, MaxOffset);
  // With an empty list CmdEndOfFile sets -1; the upper bound of 0 keeps the range valid and brings
  // it back to 0.
  selected_ = std::clamp<std::int64_t>(selected_, 0, std::max<std::int64_t>(n - 1, 0));
  // Pulls the window along until the chosen row is in view: with 10 rows and row 33 chosen, top_
  // lies between 24 and 33.
  top_ =
      std::clamp<std::int64_t>(top_, std::max<std::int64_t>(selected_ - Rows() + 1, 0), selected_);
  // Keeps the last page full: 34 hits in 10 rows allow a top_ of at most 24. The chosen row stays
  // in view, as it is at most n - 1.
  top_ = std::clamp<std::int64_t>(top_, 0, std::max<std::int64_t>(n - Rows(), 0));
  UpdateContents();
}

// Each way out of the loop calls EndProcess before it returns. An empty result can also mean an
// empty list or a hit that could not be read back, not just a cancelled choice.
std::optional<HitLine> HitListWindow::Choose() {
  if (!IsInit()) return std::nullopt;
  if (!IsShown()) DrawWindow();
  for (;;) {
    const CommandCode c = NextCommand();
    switch (c) {
      case CmdQuit:
      case CmdError:
        EndProcess();
        return std::nullopt;
      case CmdAccept:
        EndProcess();
        if (store_.Size() == 0) return std::nullopt;
        return store_.At(selected_);
      case CmdWriteBlock:
        if (writeHook_) writeHook_(*this);
        break;
      case CmdMouseSelect: {
        int kind = 0, sub = 0;
        std::int64_t value = 0;
        if (ClassifyMouse(kind, sub, value)) break;
        if (kind == MouseKind::Inside) {
          // The click's distance from the window's first row counts from top_: screen row 5 in a
          // window that starts at row 3 is index top_ + 2. Rows below the last hit are ignored.
          const std::int64_t index = top_ + (MouseRow - Top());
          if (index >= 0 && index < store_.Size()) {
            EndProcess();
            // The clicked hit is returned directly; selected_ keeps its old value, so Selected()
            // does not tell which row was clicked.
            return store_.At(index);
          }
        } else if (kind == MouseKind::Outside || kind == CloseSpot) {
          EndProcess();
          return std::nullopt;
        }
        break;
      }
      default:
        Move(c);
        break;
    }
  }
}
