// The colour module.
//
// Design note: the default sets are kept as the 62 and 22 bytes of the DOS
// records, colour attribute then monochrome attribute for each pair, so the
// tables below can be read against the byte numbers that the kinds change.
// A kind is a list of (byte, value) stores applied to a copy; nothing else of
// the set is touched.
#include "lib/colors.h"

#include <array>
#include <cstddef>
#include <span>
#include <utility>

#include "toolkit/terminal/mouse.h"
#include "toolkit/windows/scroll_bar.h"

KeyCode LastKey = 0;
int ExplodeDelay = 5;
std::uint8_t MouseCursorChar = 4;

namespace {

constexpr std::array<std::uint8_t, 62> DefaultColors = {
    0x30, 0x70,  // 0 window text
    0x1E, 0x0F,  // 1
    0x3F, 0x70,  // 2 frame
    0x3E, 0x70,  // 3 header
    0x08, 0x07,  // 4 shadow
    0xE5, 0x0F,  // 5 the browser's found text
    0x70, 0x70,  // 6 text-dialog lines
    0x7F, 0x70,  // 7
    0x70, 0x07,  // 8
    0x1E, 0x07,  // 9
    0x1F, 0x0F,  // 10
    0x70, 0x07,  // 11
    0x13, 0x07,  // 12 scroll bar
    0x13, 0x0F,  // 13 scroll-bar slider
    0x30, 0x70,  // 14 scroll-bar arrows
    0x1E, 0x0F,  // 15 the browser's block
    0x1F, 0x70,  // 16 the browser's marker digits
    0x7E, 0x70,  // 17
    0x31, 0x70,  // 18
    0x7E, 0x0F,  // 19
    0xE1, 0x0F,  // 20
    0x38, 0x70,  // 21
    0x3E, 0x0F,  // 22
    0x3E, 0x0F,  // 23
    0x2F, 0x70,  // 24
    0x3E, 0x0F,  // 25 key bar: highlighted parts
    0x3F, 0x0F,  // 26 key bar: third attribute
    0x31, 0x70,  // 27 key bar: fourth attribute
    0x1E, 0x09,  // 28
    0x5F, 0x70,  // 29
    0x4F, 0x07,  // 30 mouse cursor
};

constexpr std::array<std::uint8_t, 22> DefaultButtons = {
    0x7E, 0x0F, 0x28, 0x07, 0x2B, 0x07, 0x2F, 0x0F, 0x2E, 0x0F, 0x70,
    0x07, 0x70, 0x70, 0x30, 0x07, 0x70, 0x07, 0x3E, 0x0F, 0x3F, 0x0F,
};

using Store = std::pair<std::uint8_t, std::uint8_t>;  // byte number, value

constexpr Store GreyColors[] = {{0, 0x70}, {4, 0x7F}, {6, 0x70}};
constexpr Store GreenColors[] = {{0, 0x20},  {4, 0x2F},  {6, 0x2E},  {12, 0x20}, {13, 0x70},
                                 {24, 0x27}, {26, 0x2F}, {28, 0x2E}, {31, 0x0F}, {50, 0x2E},
                                 {52, 0x2F}, {54, 0x21}, {56, 0x9F}};
constexpr Store RedColors[] = {{0, 0x4E},  {1, 0x0F},  {4, 0x4F},  {5, 0x0F},  {6, 0x4E},
                               {7, 0x0F},  {12, 0x4E}, {13, 0x07}, {24, 0x8F}, {25, 0x0F},
                               {26, 0x8F}, {27, 0x0F}, {28, 0x8F}, {29, 0x0F}};
constexpr Store GreenButtons[] = {{2, 0x87}, {4, 0x8F}, {6, 0x8E}, {8, 0x8F}};
constexpr Store RedButtons[] = {{2, 0x87}, {3, 0x07}, {4, 0x8F}, {5, 0x07}, {6, 0x8E},
                                {7, 0x0F}, {8, 0x8F}, {9, 0x0F}, {13, 0x07}};

template <std::size_t N>
void ApplyStores(PairSet<N>& set, std::span<const Store> stores) {
  for (const auto& [byte, value] : stores) set.Byte(byte) = value;
}

template <std::size_t N>
void CopyBytes(PairSet<N>& set, const std::array<std::uint8_t, 2 * N>& bytes) {
  for (std::size_t b = 0; b < bytes.size(); ++b) set.Byte(b) = bytes[b];
}

}  // namespace

void GetColorSet(ColorSet& c) {
  CopyBytes(c, DefaultColors);
}

void GetButtonColorSet(ButtonColorSet& b) {
  CopyBytes(b, DefaultButtons);
}

void SetDialogColorKind(ColorSet& c, std::uint8_t kind) {
  switch (kind) {
    case ColorKindGrey:
      ApplyStores(c, GreyColors);
      break;
    case ColorKindGreen:
      ApplyStores(c, GreenColors);
      break;
    case ColorKindRed:
      ApplyStores(c, RedColors);
      break;
    default:
      break;
  }
}

void SetButtonColorKind(ButtonColorSet& b, std::uint8_t kind) {
  switch (kind) {
    case ColorKindGreen:
      ApplyStores(b, GreenButtons);
      break;
    case ColorKindRed:
      ApplyStores(b, RedButtons);
      break;
    default:  // grey keeps the default buttons
      break;
  }
}

void InitSharedSettings() {
  LastKey = 0;
  ExplodeDelay = 5;
  MouseCursorChar = 4;
  MouseRepeatTicks = 1;
  SetScrollArrowChars(ScrollArrowLeft, ScrollArrowRight, ScrollArrowUp, ScrollArrowDown);
}
