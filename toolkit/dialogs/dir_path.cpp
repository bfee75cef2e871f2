// Paths and names of the directory lists (see dir_path.h).
#include "toolkit/dialogs/dir_path.h"

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/host/dos_dir.h"
#include "toolkit/host/home_dir.h"
#include "toolkit/terminal/text.h"

PString TidyDirectory(const PString& dir) {
  std::string full = dir;
  if (full.empty() || full[0] != '/') {
    std::string cwd;
    if (CurrentDirectory(cwd) != DosOk) cwd.clear();  // the root then
    full = cwd + "/" + full;
  }
  std::vector<std::string> levels;
  std::size_t start = 0;
  // Runs up to and including start == size(), where substr still gives an empty level that is then
  // skipped. "/a/../b" pushes a, pops it and pushes b, giving "/b/".
  while (start <= full.size()) {
    std::size_t slash = full.find('/', start);
    if (slash == std::string::npos) slash = full.size();
    const std::string level = full.substr(start, slash - start);
    if (level == "..") {
      if (!levels.empty()) levels.pop_back();
    } else if (!level.empty() && level != ".") {
      levels.push_back(level);
    }
    start = slash + 1;
  }
  PString out = "/";
  for (const auto& l : levels) out += l + "/";
  return out;
}

PString LastLevel(const PString& dir) {
  if (dir.size() <= 1) return {};
  const std::size_t end = dir.size() - 1;  // the trailing "/"
  // Searching from end - 1 steps over the trailing slash: in "/usr/bin/" end is 8, the slash found
  // is 4, and 3 characters from 5 are "bin".
  const std::size_t slash = dir.rfind('/', end - 1);
  return dir.substr(slash + 1, end - slash - 1);
}

PString DriveRoot(const PString& drive) {
  if (drive == "~") {
    const std::string home = HomeDirectory();
    // An empty home must not reach TidyDirectory, which would turn it into the current directory.
    if (!home.empty()) return TidyDirectory(home);
  }
  return "/";
}

int CompareNames(const PString& a, const PString& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, so that bytes from 0x80 up sort after ASCII where char is signed.
    const std::uint8_t ca = UpperChar(static_cast<std::uint8_t>(a[i]));
    const std::uint8_t cb = UpperChar(static_cast<std::uint8_t>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Reached only when the names differ in case at most.
  return a.compare(b);
}

bool NameStartsWith(const PString& name, const PString& prefix) {
  // Keeps the loop from reading past the end of name.
  if (prefix.size() > name.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (UpperChar(static_cast<std::uint8_t>(name[i])) !=
        UpperChar(static_cast<std::uint8_t>(prefix[i])))
      return false;
  return true;
}
