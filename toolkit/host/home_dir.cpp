// The user's home directory (see home_dir.h). $HOME comes first because that
// is what a shell's "~" means; the password entry serves when it is unset or
// names no directory.
#include "toolkit/host/home_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool IsAbsoluteDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && path[0] == '/' && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && IsAbsoluteDirectory(home))
    return WithoutTrailingSlash(home);
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    const std::string dir = pw->pw_dir;
    if (IsAbsoluteDirectory(dir)) return WithoutTrailingSlash(dir);
  }
  return {};
}
