// Colour sets handed to windows: pairs of (colour-screen, monochrome)
// attributes. Windows keep their own copies. The default values and the
// colour kinds live in the library (lib/colors.h); the toolkit only reads the
// pairs it is given. Byte b of a set is pair b / 2, colour when b is even.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "toolkit/terminal/screen.h"

template <std::size_t N>
struct PairSet {
  std::array<ColorPair, N> pairs{};
  ColorPair& operator[](std::size_t i) { return pairs[i]; }
  const ColorPair& operator[](std::size_t i) const { return pairs[i]; }
  // Byte access in the layout of the original 2N-byte record.
  std::uint8_t& Byte(std::size_t b) { return b % 2 == 0 ? pairs[b / 2].colour : pairs[b / 2].mono; }
  std::uint8_t Byte(std::size_t b) const {
    return b % 2 == 0 ? pairs[b / 2].colour : pairs[b / 2].mono;
  }
  std::uint8_t Attr(std::size_t i) const { return PickAttribute(pairs[i]); }
  bool operator==(const PairSet&) const = default;
};

using ColorSet = PairSet<31>;        // 62 bytes
using ButtonColorSet = PairSet<11>;  // 22 bytes

// Pairs of a ColorSet with a fixed meaning for the toolkit.
namespace ColorIndex {
inline constexpr std::size_t Text = 0;
inline constexpr std::size_t Frame = 2;
inline constexpr std::size_t Header = 3;
inline constexpr std::size_t Shadow = 4;
inline constexpr std::size_t Found = 5;
inline constexpr std::size_t ScrollBar = 12;
inline constexpr std::size_t ScrollSlider = 13;
inline constexpr std::size_t ScrollArrows = 14;
inline constexpr std::size_t Block = 15;
inline constexpr std::size_t Marker = 16;
inline constexpr std::size_t MouseCursor = 30;
}  // namespace ColorIndex
