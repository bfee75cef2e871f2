// MAKEPATH on the host.
//
// - Levels are separated by "/". A path starting with "/" starts at the root
//   (its first level is empty, as a path starting with "\" was on DOS's
//   current drive); any other path is created below the current directory.
//   There are no drives to select.
// - Level names keep their full length, and a path of any depth is created
//   in full: DOS's 8.3 names and ten levels give way to the host's limits.
// - Each level is tried as a whole path from the start (the current
//   directory's own path for a relative one), so the changes of directory
//   that test each level do not move the later ones. Changing into a level is
//   the existence test; a level that can be neither entered nor created (a
//   file in the way, no permission) makes the result false, and the levels
//   below it are still tried (and fail).
// - Empty levels ("a//b") are no levels.
// - The current directory is restored at the end; nothing is ever written.
#include "makepath/make_path.h"

#include <string>
#include <vector>

#include "lib/text_utils.h"
#include "toolkit/host/dos_dir.h"

const ProgramAbout MakePathAbout{
    "makepath",
    "Usage: makepath [--] PATH\n"
    "       makepath --help | --version\n"
    "Creates every missing directory level of PATH, from the top down, and\n"
    "leaves the existing ones alone. It writes nothing and ends with 0,\n"
    "whether or not every level could be created; with no argument or with\n"
    "two or more it does nothing. An unknown option (an argument starting\n"
    "with \"-\" before \"--\") creates nothing and ends with 2.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "  --         end the options: the next argument is the path\n"
    "\n"
    "More in makepath(1).\n"};

bool CreatePathLevels(const PString& path) {
  std::string saved;
  const bool haveSaved = CurrentDirectory(saved) == DosOk;

  PString target = path;
  AddBackslash(target);  // ends in exactly one "/" (or is empty, or the root)

  std::vector<std::string> levels;
  std::size_t start = 0;
  for (std::size_t i = 0; i < target.size(); ++i) {
    if (target[i] == '/' || i + 1 == target.size()) {
      PString level = target.substr(start, i + 1 - start);
      TrimChar(level, '/', TrimEnd);
      levels.push_back(level);
      start = i + 1;
    }
  }
  if (levels.empty()) return true;

  bool allCreated = true;
  std::string current;
  std::size_t first = 0;
  if (target[0] == '/') {
    first = 1;  // level 1 is empty: the root
  } else if (haveSaved) {
    current = saved == "/" ? "" : saved;
  } else {
    return false;  // a relative path with no current directory to start from
  }
  for (std::size_t k = first; k < levels.size(); ++k) {
    if (levels[k].empty()) continue;
    current += "/" + levels[k];
    if (ChangeDirectory(current) != DosOk && MakeDirectory(current) != DosOk) allCreated = false;
  }
  if (haveSaved) ChangeDirectory(saved);
  return allCreated;
}

int MakePathMain(int argc, const char* const* argv) {
  if (argc != 2 || argv == nullptr || argv[1] == nullptr) return 0;
  PString target = argv[1];
  StripPath(target);
  CreatePathLevels(target);
  return 0;
}
