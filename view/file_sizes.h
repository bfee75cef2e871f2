// File sizes as VIEW's file dialog shows them.
//
// Host files pass 2 GB, and the dialog's columns were made for sizes of a
// few hundred megabytes. A size whose digits (with the DOS thousands
// separator "." between groups of three) fit its column is shown so, as
// ever. A larger one is shown in the smallest unit that fits: KB, MB, GB, TB,
// PB or EB, each 1024 of the one before, in whole units with the rest
// dropped, as the marked files' " KByte" form always dropped it. So the
// shown number is never cut, and it stays as exact as its column allows
// (a 5 GiB file in the 11 columns of the files list: "5.120 MB").
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/host/pstring.h"

// Digits with "." between groups of three; a negative size counts as 0.
PString DottedSize(std::int64_t bytes);

// The size in bytes when its digits fit width characters, else in the
// smallest unit that fits ("97.656 KB", "5.120 MB").
PString SizeInColumn(std::int64_t bytes, std::size_t width);

// The size in the smallest unit from KByte on whose digits fit width
// characters ("8.388.608 KByte", "95.367 MByte").
PString SizeInBytesUnits(std::int64_t bytes, std::size_t width);
