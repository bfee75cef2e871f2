// Paths for display and the program's own place.
//
// ShortenPath on the host: levels are separated by "/", and the leading "/"
// of an absolute path takes the place of DOS's drive: "/usr/share/doc/x.txt"
// becomes "/usr/···/doc/x.txt", "/usr/···/x.txt", "/···/x.txt" and then loses
// file-name characters ("/···.txt"). Level names are kept whole (no 8.3 cut),
// every level of the path is kept (no 20-level record), and the file name is
// shortened for as long as it takes, not just 21 characters, since host names
// are long. A path reduced to its root alone becomes "/···" ("···" when
// relative), as a bare drive became "C:\···".
//
// Both show host names decoded from UTF-8, a character a cell, so a name
// like "Größe.txt" reads as itself and is measured as shown.
//
// FormatFileName: host names may be longer than 8.3. Mode 1 keeps the fixed
// columns (name padded to 8, extension with its dot to 4) when both fit; a
// longer name is shown whole, padded to 12, or cut to 11 characters and "~"
// (the file dialog shows names in a 12-column item). Mode 0 gives the name
// whole. The extension is what follows the last dot of the name, unless that
// dot begins it (".profile" has none).
#include "lib/paths.h"

#include <string>
#include <vector>

#include "lib/text_utils.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/dos_dir.h"
#include "toolkit/host/text_columns.h"

namespace {

const std::string kMarker = ShortenMarker;

struct PathLevels {
  bool absolute = false;
  std::vector<std::string> level;
};

std::string Join(const PathLevels& p, bool dropAfterMarker) {
  std::string s = p.absolute ? "/" : "";
  for (const auto& l : p.level)
    if (!l.empty()) s += l + "/";
  TrimChar(s, '/', TrimEnd);
  if (dropAfterMarker) {
    const auto m = s.find(kMarker);
    if (m != std::string::npos && m + kMarker.size() < s.size()) s.erase(m + kMarker.size(), 1);
  }
  return s;
}

void SplitName(const std::string& path, std::string& base, std::string& ext) {
  const auto slash = path.rfind('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = file.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    base = file;
    ext.clear();
  } else {
    base = file.substr(0, dot);
    ext = file.substr(dot);
  }
}

}  // namespace

PString ShortenPath(const PString& path, std::uint8_t maxLen) {
  PString s = Cut(TextOfHostName(path), HostPathMax);
  StripPath(s);
  if (s.size() <= maxLen) return s;

  PathLevels p;
  p.absolute = s.front() == '/';
  TrimChar(s, '/', TrimBoth);
  std::size_t start = 0;
  for (;;) {
    const auto slash = s.find('/', start);
    if (slash == std::string::npos) {
      p.level.push_back(s.substr(start));
      break;
    }
    p.level.push_back(s.substr(start, slash - start));
    start = slash + 1;
  }
  const std::size_t count = p.level.size();

  std::string r;
  auto fits = [&](bool drop) {
    r = Join(p, drop);
    return r.size() <= maxLen;
  };
  bool done = false;
  if (count == 2)
    p.level[0] = kMarker;
  else if (count > 2)
    p.level[1] = kMarker;
  done = fits(false);
  for (std::size_t i = 2; !done && i + 1 < count; ++i) {
    if (p.level[i] != kMarker) p.level[i].clear();
    done = fits(false);
  }
  if (!done && p.level[0] != kMarker) {
    p.level[0].clear();
    done = fits(false);
  }
  if (!done) {
    // A path of one level has no marker yet: the name alone follows the root.
    std::string& last = p.level.back();
    while (!done && !last.empty()) {
      last.erase(0, 1);
      done = fits(true);
    }
    if (!done) r = Join(p, true);
  }
  if (r.empty()) r = (p.absolute ? "/" : "") + kMarker;
  return Cut(r, maxLen);
}

PString ShortenPathKeepingName(const PString& path, std::uint8_t maxLen) {
  PString s = Cut(TextOfHostName(path), HostPathMax);
  StripPath(s);
  if (s.size() <= maxLen) return s;
  const bool absolute = s.front() == '/';
  TrimChar(s, '/', TrimBoth);
  const std::string head = (absolute ? "/" : "") + kMarker;
  if (s.find('/') != std::string::npos || head.size() >= maxLen) return ShortenPath(path, maxLen);
  return head + s.substr(s.size() - (maxLen - head.size()));
}

PString FormatFileName(const PString& name, std::uint8_t mode) {
  std::string base, ext;
  SplitName(TextOfHostName(name), base, ext);
  if (mode != 1) return base + ext;
  if (base.size() <= 8 && ext.size() <= 4) {
    base.resize(8, ' ');
    ext.resize(4, ' ');
    return base + ext;
  }
  std::string whole = base + ext;
  if (whole.size() <= 12) {
    whole.resize(12, ' ');
    return whole;
  }
  return whole.substr(0, 11) + "~";
}

std::string FormatFileNameUtf8(const std::string& name) {
  std::string base, ext;
  SplitName(Utf8TextOfHostName(name), base, ext);
  if (TextColumns(base) <= 8 && TextColumns(ext) <= 4)
    return PadToColumns(base, 8) + PadToColumns(ext, 4);
  const std::string whole = base + ext;
  if (TextColumns(whole) <= 12) return PadToColumns(whole, 12);
  return PadToColumns(whole, 11) + "~";
}

PString ProgramDir() {
  const std::string p = ProgramPath();
  const auto slash = p.rfind('/');
  if (slash == std::string::npos) return {};
  PString dir = p.substr(0, slash + 1);
  return StripPath(dir);
}

PString ProgramName() {
  std::string base, ext;
  SplitName(ProgramPath(), base, ext);
  return base;
}
