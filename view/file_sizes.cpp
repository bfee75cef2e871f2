// File sizes as VIEW's file dialog shows them (see file_sizes.h).
#include "view/file_sizes.h"

#include <climits>
#include <iterator>

#include "lib/text_utils.h"

namespace {

constexpr const char* kShortUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
constexpr const char* kLongUnits[] = {"KByte", "MByte", "GByte", "TByte", "PByte", "EByte"};
constexpr int kUnits = static_cast<int>(std::size(kShortUnits));

// bytes in units of 1024^unit.
std::int64_t Scaled(std::int64_t bytes, int unit) {
  // The largest unit, 6, shifts by 60, which stays below the 64 bits of the type.
  return bytes < 0 ? 0 : bytes >> (10 * unit);
}

}  // namespace

PString DottedSize(std::int64_t bytes) {
  if (bytes < 0) bytes = 0;
  if (bytes <= INT32_MAX) return FormatNumber(static_cast<std::int32_t>(bytes), true, 0);
  // FormatNumber is given a 32-bit value, so a larger size is split: 1000000000007 leaves "7",
  // padded to "007", and the recursion formats the remaining 1000000000.
  PString low = FormatNumber(static_cast<std::int32_t>(bytes % 1000), false, 0);
  low.insert(0, 3 - low.size(), '0');
  return DottedSize(bytes / 1000) + "." + low;
}

PString SizeInColumn(std::int64_t bytes, std::size_t width) {
  PString text = DottedSize(bytes);
  // The unit's text counts towards width here. When even EB is too wide, that text is returned
  // uncut.
  for (int unit = 1; text.size() > width && unit <= kUnits; ++unit)
    text = DottedSize(Scaled(bytes, unit)) + " " + kShortUnits[unit - 1];
  return text;
}

PString SizeInBytesUnits(std::int64_t bytes, std::size_t width) {
  int unit = 1;
  // Width limits the digits alone; the unit name comes on top of it.
  PString digits = DottedSize(Scaled(bytes, unit));
  while (digits.size() > width && unit < kUnits) digits = DottedSize(Scaled(bytes, ++unit));
  return digits + " " + kLongUnits[unit - 1];
}
