// The generic dialog field: place, options, prompt and hot letters.
#include "toolkit/dialogs/field.h"

#include <algorithm>
#include <utility>

#include "toolkit/dialogs/field_host.h"
#include "toolkit/host/text_columns.h"
#include "toolkit/host/unicode_text.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/text.h"

// Holds the text helpers and the default behaviour that concrete dialog fields build on. The
// helpers find the first "&" of a text, take the character after it as the hot letter, and draw
// the text with that letter in a second attribute and without a column for the "&". A result of 0
// stands for no hot letter, so callers test for 0 before they compare. The base field handles its
// place and prompt, and answers commands and clicks neutrally until a derived field overrides
// them.
std::uint8_t HotLetterOf(std::string_view text) {
  const std::size_t at = text.find('&');
  if (at == std::string_view::npos || at + 1 >= text.size()) return 0;
  return UpperChar(static_cast<std::uint8_t>(text[at + 1]));
}

// Decodes a whole character after the "&", where HotLetterOf takes one byte. A malformed sequence
// counts as no hot letter. The result is case folded, so it must be compared with a folded
// character.
char32_t HotCharOf(std::string_view utf8) {
  const std::size_t at = utf8.find('&');
  if (at == std::string_view::npos || at + 1 >= utf8.size()) return 0;
  const Utf8Char c = DecodeUtf8Char(utf8.substr(at + 1));
  return c.Valid() ? SimpleCaseFold(c.cp) : 0;
}

int PutHotUtf8Text(const FieldHost& dlg, std::string_view text, int row, int column,
                   std::uint8_t attr, std::uint8_t hotAttr, int width) {
  if (row < 1 || row > dlg.Height() || column < 1) return 0;
  // A negative width means up to the right edge of the dialog, and a larger one is cut there: in a
  // dialog 40 wide, column 31 leaves at most 10 columns.
  width = std::min(width < 0 ? dlg.Width() : width, dlg.Width() - column + 1);
  const std::size_t at = text.find('&');
  std::string_view before = text, hot, after;
  if (at != std::string_view::npos && at + 1 < text.size()) {
    before = text.substr(0, at);
    // The hot part is a whole grapheme cluster, so a combining mark keeps the attribute of its
    // letter.
    const std::size_t end = ClusterEnd(text, at + 1);
    hot = text.substr(at + 1, end - at - 1);
    after = text.substr(end);
  }
  int used = 0;
  for (const auto& [part, a] :
       {std::pair{before, attr}, std::pair{hot, hotAttr}, std::pair{after, attr}}) {
    if (part.empty() || used >= width) continue;
    // Each part starts where the previous one ended on the screen, so the columns really used are
    // added up, not bytes.
    used += PutUtf8Text(part, width - used, dlg.ScreenRow(row), dlg.ScreenColumn(column + used), a);
  }
  return used;
}

PString WithoutAmpersand(std::string_view text) {
  PString out(text);
  const std::size_t at = out.find('&');
  if (at != PString::npos) out.erase(at, 1);
  return out;
}

// The low three bits are the foreground, where 1 means underlined. Normal 0x07 gives 0x01, bold
// 0x0F gives 0x09, underlined 0x01 gives 0x09, and reverse 0x70 gives 0x0F.
std::uint8_t MonoHotAttribute(std::uint8_t mono) {
  constexpr std::uint8_t Bold = 0x08, Underlined = 0x01, BoldNormal = 0x0F;
  const int fg = mono & 0x07, bg = (mono >> 4) & 0x07;
  if (fg == 0) return BoldNormal;  // reverse or invisible text
  if (fg == Underlined && bg == 0) return mono ^ Bold;
  return static_cast<std::uint8_t>((mono & Bold) | Underlined);
}

std::uint8_t HotLetterAttr(const FieldHost& dlg, std::uint8_t attr) {
  if (!IsColorScreen()) return MonoHotAttribute(attr);
  // Keeps the background half of attr and takes only the foreground of the hot-letter pair: 0x1F
  // with a pair of 0x4E gives 0x1E.
  return static_cast<std::uint8_t>((attr & 0xF0) | (dlg.Attr(DialogColor::HotLetter) & 0x0F));
}

int PutHotText(const FieldHost& dlg, std::string_view text, int row, int column, std::uint8_t attr,
               std::uint8_t hotAttr, int width) {
  int col = column;
  bool hotDone = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (width >= 0 && col - column >= width) break;
    std::uint8_t a = attr;
    // Only the first "&" with a character after it is a marker; a later one, or one at the very
    // end, is drawn as text.
    if (text[i] == '&' && !hotDone && i + 1 < text.size()) {
      hotDone = true;
      ++i;
      a = hotAttr;
    }
    dlg.PutInner(std::string_view(&text[i], 1), row, col, a);
    ++col;
  }
  return col - column;
}

DialogField::DialogField(int row, int column, int width, int height)
    : row_(row), column_(column), width_(width < 0 ? 0 : width), height_(height < 1 ? 1 : height) {}

DialogField::~DialogField() = default;

void DialogField::SetPlace(int row, int column, int width, int height) {
  row_ = row;
  column_ = column;
  width_ = width < 0 ? 0 : width;
  height_ = height < 1 ? 1 : height;
}

void DialogField::SetPrompt(std::string_view text, int row, int column) {
  prompt_.text = Cut(text, 255);
  prompt_.row = row;
  prompt_.column = column;
}

// The "&" takes no column, so "&Name" at column 5 answers for columns 5 to 8.
bool DialogField::PromptContains(int row, int column) const {
  if (prompt_.text.empty() || row != prompt_.row) return false;
  const int len = static_cast<int>(WithoutAmpersand(prompt_.text).size());
  return column >= prompt_.column && column < prompt_.column + len;
}

bool DialogField::CursorAt(int&, int&) const {
  return false;
}
void DialogField::Enter(FieldHost&) {}
void DialogField::Leave(FieldHost&) {}
void DialogField::RunEnded(FieldHost&) {}

FieldResult DialogField::HandleCommand(FieldHost&, CommandCode, KeyCode) {
  return FieldResult::NotMine;
}

bool DialogField::Contains(int row, int column) const {
  return row >= row_ && row < row_ + height_ && column >= column_ && column < column_ + width_;
}

FieldResult DialogField::HandleClick(FieldHost&, CommandCode, int, int) {
  return FieldResult::Handled;
}

bool DialogField::HasHotChar(char32_t) const {
  return false;
}

FieldResult DialogField::HotChar(FieldHost&, char32_t) {
  return FieldResult::Handled;
}

bool DialogField::HasHotKey(std::uint8_t letter) const {
  return letter != 0 && HotLetterOf(prompt_.text) == letter;
}

FieldResult DialogField::HotKey(FieldHost&, std::uint8_t) {
  return FieldResult::Handled;
}

void DialogField::DrawPrompt(const FieldHost& dlg, bool focused) const {
  if (prompt_.text.empty()) return;
  const std::uint8_t attr = dlg.Attr(focused ? DialogColor::PromptFocused : DialogColor::Prompt);
  PutHotText(dlg, prompt_.text, prompt_.row, prompt_.column, attr, HotLetterAttr(dlg, attr));
}
