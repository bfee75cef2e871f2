// End-to-end support: the cells of the screen as `capture-pane -e` shows
// them, each character with the SGR look in force where it stands.
//
//   const auto rows = SgrRows(s.ScreenWithAttributes());
//   const int col = FindText(rows[9], "Make");       // 0-based, -1 when absent
//   EXPECT_TRUE(rows[9][col].underline);
//
// Only what the programs' presenter sends is understood: reset, bold,
// underline, reverse, blink and their ends, and the foreground and
// background as default, 16-colour, 256-colour or 24-bit values (kept as the
// parameter text, "38;2;255;255;85"). Other escape sequences are skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct SgrCell {
  std::string text;  // the character, UTF-8
  bool bold = false, underline = false, reverse = false, blink = false;
  std::string fg, bg;  // "" for the default colour, else the SGR parameters
};

using SgrRow = std::vector<SgrCell>;

namespace sgr_detail {

inline std::vector<std::string> Params(std::string_view body) {
  std::vector<std::string> out(1);
  for (char c : body) {
    if (c == ';')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

inline void Apply(std::string_view body, SgrCell& look) {
  const std::vector<std::string> p = Params(body);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int n = p[i].empty() ? 0 : std::stoi(p[i]);
    if ((n == 38 || n == 48) && i + 1 < p.size()) {
      const std::size_t count = p[i + 1] == "2" ? 4 : 2;  // 2;r;g;b or 5;n
      std::string colour = p[i];
      for (std::size_t k = 1; k <= count && i + k < p.size(); ++k) colour += ";" + p[i + k];
      (n == 38 ? look.fg : look.bg) = colour;
      i += count;
    } else if (n == 0) {
      look = SgrCell{};
    } else if (n == 1) {
      look.bold = true;
    } else if (n == 4) {
      look.underline = true;
    } else if (n == 5) {
      look.blink = true;
    } else if (n == 7) {
      look.reverse = true;
    } else if (n == 22) {
      look.bold = false;
    } else if (n == 24) {
      look.underline = false;
    } else if (n == 25) {
      look.blink = false;
    } else if (n == 27) {
      look.reverse = false;
    } else if (n == 39) {
      look.fg.clear();
    } else if (n == 49) {
      look.bg.clear();
    } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
      look.fg = p[i];
    } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) {
      look.bg = p[i];
    }
  }
}

}  // namespace sgr_detail

// One row of cells per line; the look carries on from line to line, as
// capture-pane writes it.
inline std::vector<SgrRow> SgrRows(std::string_view captured) {
  std::vector<SgrRow> rows(1);
  SgrCell look;
  for (std::size_t i = 0; i < captured.size();) {
    const unsigned char c = static_cast<unsigned char>(captured[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1B && i + 1 < captured.size() && captured[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < captured.size() && (captured[end] < 0x40 || captured[end] > 0x7E)) ++end;
      if (end < captured.size() && captured[end] == 'm')
        sgr_detail::Apply(captured.substr(i + 2, end - i - 2), look);
      i = end + 1;
    } else if (c == 0x1B) {
      i += 2;  // another escape: skipped
    } else {
      std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      SgrCell cell = look;
      cell.text = std::string(captured.substr(i, len));
      rows.back().push_back(cell);
      i += len;
    }
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

// The text of a row of cells.
inline std::string CellText(const SgrRow& row) {
  std::string s;
  for (const SgrCell& c : row) s += c.text;
  return s;
}

// The column (0-based) where text (ASCII) starts in the row; -1 when absent.
inline int FindText(const SgrRow& row, std::string_view text) {
  for (std::size_t start = 0; start + text.size() <= row.size(); ++start) {
    bool match = true;
    for (std::size_t k = 0; k < text.size() && match; ++k)
      match = row[start + k].text == std::string(1, text[k]);
    if (match) return static_cast<int>(start);
  }
  return -1;
}
