/*
 * Pins the default colour sets, the colour kinds and the shared settings to literal values. Bytes
 * and Diff read a set through Byte(), so expectations use the same byte numbers as the kinds'
 * store lists: pair p has its colour at 2p and its monochrome attribute at 2p + 1. The expected
 * tables are written out again here, so changing a default or a kind means editing both places.
 * The settings test writes globals and therefore depends on the order of its steps.
 */
#include "lib/colors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "toolkit/terminal/mouse.h"
#include "toolkit/windows/scroll_bar.h"

namespace {

using Changes = std::map<int, std::uint8_t>;  // byte number -> new value

template <std::size_t N>
std::vector<std::uint8_t> Bytes(const PairSet<N>& set) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t b = 0; b < 2 * N; ++b) bytes.push_back(set.Byte(b));
  return bytes;
}

// A store that writes the value already present leaves no trace in the result. Kind 2 stores 0x0F
// in byte 31, where the default set already holds 0x0F, so comparing against the defaults would
// miss that store.
template <std::size_t N>
Changes Diff(const PairSet<N>& before, const PairSet<N>& after) {
  Changes changes;
  for (std::size_t b = 0; b < 2 * N; ++b) {
    if (before.Byte(b) != after.Byte(b)) changes[static_cast<int>(b)] = after.Byte(b);
  }
  return changes;
}

TEST(ColorsTest, DefaultSetsByteForByte) {
  const std::vector<std::uint8_t> colors = {
      0x30, 0x70, 0x1E, 0x0F, 0x3F, 0x70, 0x3E, 0x70, 0x08, 0x07, 0xE5, 0x0F, 0x70,
      0x70, 0x7F, 0x70, 0x70, 0x07, 0x1E, 0x07, 0x1F, 0x0F, 0x70, 0x07, 0x13, 0x07,
      0x13, 0x0F, 0x30, 0x70, 0x1E, 0x0F, 0x1F, 0x70, 0x7E, 0x70, 0x31, 0x70, 0x7E,
      0x0F, 0xE1, 0x0F, 0x38, 0x70, 0x3E, 0x0F, 0x3E, 0x0F, 0x2F, 0x70, 0x3E, 0x0F,
      0x3F, 0x0F, 0x31, 0x70, 0x1E, 0x09, 0x5F, 0x70, 0x4F, 0x07};
  const std::vector<std::uint8_t> buttons = {0x7E, 0x0F, 0x28, 0x07, 0x2B, 0x07, 0x2F, 0x0F,
                                             0x2E, 0x0F, 0x70, 0x07, 0x70, 0x70, 0x30, 0x07,
                                             0x70, 0x07, 0x3E, 0x0F, 0x3F, 0x0F};
  ColorSet c;
  c.Byte(0) = 0xAA;  // whatever the caller held is replaced
  GetColorSet(c);
  EXPECT_EQ(Bytes(c), colors);
  // MouseCursor is pair 30, so its colour is byte 60. This ties the named index to the position in
  // the table.
  EXPECT_EQ(c[ColorIndex::MouseCursor].colour, 0x4F);
  ButtonColorSet b;
  GetButtonColorSet(b);
  EXPECT_EQ(Bytes(b), buttons);
}

// An empty map means that the kind must leave that set untouched.
struct KindCase {
  std::uint8_t kind;
  Changes colors;
  Changes buttons;
};

TEST(ColorsTest, EachKindChangesExactlyItsBytes) {
  const KindCase cases[] = {
      {0, {{0, 0x70}, {4, 0x7F}, {6, 0x70}}, {}},
      {1, {}, {}},
      {2,
       {{0, 0x20},
        {4, 0x2F},
        {6, 0x2E},
        {12, 0x20},
        {13, 0x70},
        {24, 0x27},
        {26, 0x2F},
        {28, 0x2E},
        {31, 0x0F},
        {50, 0x2E},
        {52, 0x2F},
        {54, 0x21},
        {56, 0x9F}},
       {{2, 0x87}, {4, 0x8F}, {6, 0x8E}, {8, 0x8F}}},
      {3,
       {{0, 0x4E},
        {1, 0x0F},
        {4, 0x4F},
        {5, 0x0F},
        {6, 0x4E},
        {7, 0x0F},
        {12, 0x4E},
        {13, 0x07},
        {24, 0x8F},
        {25, 0x0F},
        {26, 0x8F},
        {27, 0x0F},
        {28, 0x8F},
        {29, 0x0F}},
       {{2, 0x87},
        {3, 0x07},
        {4, 0x8F},
        {5, 0x07},
        {6, 0x8E},
        {7, 0x0F},
        {8, 0x8F},
        {9, 0x0F},
        {13, 0x07}}},
      {4, {}, {}},
      {255, {}, {}},
  };
  // A kind is a list of stores, not a reset: applied to a set filled with a
  // value that no kind stores, the changed bytes are exactly the stores, and
  // every other byte keeps what the caller held.
  ColorSet filled;
  // The limits are two bytes for each of the 31 dialog pairs and, below, the 11 button pairs.
  for (std::size_t b = 0; b < 62; ++b) filled.Byte(b) = 0x55;
  ButtonColorSet filledButtons;
  for (std::size_t b = 0; b < 22; ++b) filledButtons.Byte(b) = 0x55;
  for (const KindCase& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.kind));
    // Each case starts from a fresh copy; otherwise the stores of kind 0 would still show up under
    // kind 1, which expects no change.
    ColorSet c = filled;
    SetDialogColorKind(c, k.kind);
    EXPECT_EQ(Diff(filled, c), k.colors);
    ButtonColorSet b = filledButtons;
    SetButtonColorKind(b, k.kind);
    EXPECT_EQ(Diff(filledButtons, b), k.buttons);
  }
}

TEST(ColorsTest, SharedSettingsStartValues) {
  // Every setting is first moved off its start value, so a setting that InitSharedSettings forgets
  // fails its check.
  LastKey = 0x1234;
  ExplodeDelay = 0;
  MouseCursorChar = 157;
  MouseRepeatTicks = 9;
  ResetScrollArrowChars();
  InitSharedSettings();
  EXPECT_EQ(LastKey, 0);
  EXPECT_EQ(ExplodeDelay, 5);
  EXPECT_EQ(MouseCursorChar, 4);
  EXPECT_EQ(MouseRepeatTicks, 1);
  // Filled triangles: left, right, up, down.
  EXPECT_EQ(ScrollArrowChar(0), 0x11);
  EXPECT_EQ(ScrollArrowChar(1), 0x10);
  EXPECT_EQ(ScrollArrowChar(2), 0x1E);
  EXPECT_EQ(ScrollArrowChar(3), 0x1F);
  // The arrows belong to the toolkit and outlive this test, so they are reset for whatever runs
  // next.
  ResetScrollArrowChars();
}

}  // namespace
