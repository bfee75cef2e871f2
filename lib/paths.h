// Paths for display and the program's own place.
#pragma once

#include <cstdint>

#include "toolkit/host/pstring.h"

// Both take host names (bytes, UTF-8 by the host's convention) and give the
// text shown for them: the name's characters decoded, a character a cell
// (TextOfHostName), so lengths count what the screen shows.
//
// A path that fits in maxLen characters, middle directories replaced by the
// marker (three CP437 0xFA, shown as middle dots).
PString ShortenPath(const PString& path, std::uint8_t maxLen);
inline constexpr const char* ShortenMarker = "\xFA\xFA\xFA";
// The same, except that a path of one level (a bare name, or a name right
// after the root) too long for maxLen keeps as much of the name's end as
// fits after the marker ("/\xFA\xFA\xFAame.txt"), where ShortenPath drops
// that level whole: a path of more levels keeps the name's end already.
PString ShortenPathKeepingName(const PString& path, std::uint8_t maxLen);

// The file-name part of a path: mode 1 in fixed columns (12 wide), mode 0
// plain.
PString FormatFileName(const PString& name, std::uint8_t mode);
// The list form (mode 1) as UTF-8 text of 12 columns, the name's
// characters as themselves (Utf8TextOfHostName).
std::string FormatFileNameUtf8(const std::string& name);

// Directory of the running program without trailing "/" ("/" for the root).
PString ProgramDir();
// File name of the running program without extension.
PString ProgramName();
