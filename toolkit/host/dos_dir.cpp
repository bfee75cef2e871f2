// Directories: search with DOS wildcards, create, change, current directory,
// the program's own path.
//
// Design notes:
// - Wildcards keep their DOS meaning on long host names: `*` is any run of
//   characters, `?` one character, both without regard to case (ASCII
//   letters: host names are bytes, and no code page is assumed for them). A
//   run of `?` before a "." or the end of the mask may also match fewer
//   characters when the name part ends there, as DOS let "FILE????.TXT" find
//   FILE.TXT. A mask ending in ".*" also matches the name without any
//   extension ("*.*" matches every name, "README.*" matches README), and one
//   ending in "." matches names that have no dot.
// - A last level without wildcards is looked up as it is: case matters for a
//   plain host name, as everywhere else. FindEntry looks a given name up
//   exactly, wildcards or not: "?" and "*" are ordinary characters of a host
//   name, so a name given to open, size or write is never a pattern.
// - Attributes the DOS way: plain and read-only files are always found;
//   hidden entries (names beginning with "."), system entries (devices, FIFOs,
//   sockets) and directories only when their bit is in the mask. Links are
//   followed; a dangling link is not an entry at all. The host has no volume
//   labels.
// - Entries come sorted by name (bytes), ".." first, so that "the first
//   match" is the same on every run.
// - The current directory of the root is "/": it has no trailing "/" to drop.
#include "toolkit/host/dos_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "toolkit/host/dos_clock.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/host_name.h"

namespace {

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// True when mask[i..] is a run of '?' up to a '.' or the end.
bool QuestionRunToPartEnd(const std::string& m, std::size_t i) {
  while (i < m.size() && m[i] == '?') ++i;
  return i == m.size() || m[i] == '.';
}

bool GlobMatch(const std::string& m, const std::string& n) {
  // reach[j]: mask[0..i) can match name[0..j).
  std::vector<char> reach(n.size() + 1, 0), next(n.size() + 1, 0);
  reach[0] = 1;
  for (std::size_t i = 0; i < m.size(); ++i) {
    std::fill(next.begin(), next.end(), 0);
    const char c = m[i];
    for (std::size_t j = 0; j <= n.size(); ++j) {
      if (!reach[j]) continue;
      if (c == '*') {
        for (std::size_t k = j; k <= n.size(); ++k) next[k] = 1;
        break;  // every later j is covered
      }
      if (c == '?') {
        if (j < n.size()) next[j + 1] = 1;
        if ((j == n.size() || n[j] == '.') && QuestionRunToPartEnd(m, i)) next[j] = 1;
      } else if (j < n.size() && Lower(n[j]) == Lower(c)) {
        next[j + 1] = 1;
      }
    }
    reach.swap(next);
  }
  return reach[n.size()] != 0;
}

bool HasWildcard(const std::string& s) {
  return s.find_first_of("*?") != std::string::npos;
}

bool IsRootDir(const std::string& dir) {
  char buf[PATH_MAX];
  return ::realpath(dir.c_str(), buf) != nullptr && std::string(buf) == "/";
}

// The entry for name in dir; false when it is no entry (dangling link).
bool MakeEntry(const std::string& dir, const std::string& name, SearchRec& rec) {
  const std::string full = (dir == "/") ? "/" + name : dir + "/" + name;
  struct stat st;
  if (::stat(full.c_str(), &st) != 0) return false;
  rec.attr = 0;
  if (S_ISDIR(st.st_mode))
    rec.attr |= AttrDirectory;
  else if (!S_ISREG(st.st_mode))
    rec.attr |= AttrSystem;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) rec.attr |= AttrReadOnly;
  if (name.size() > 1 && name[0] == '.' && name != "..") rec.attr |= AttrHidden;
  rec.time = PackDosTime(st.st_mtime);
  rec.size = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
  rec.name = name;
  return true;
}

bool FitsMask(std::uint8_t attr, std::uint8_t mask) {
  const std::uint8_t special = AttrHidden | AttrSystem | AttrDirectory;
  return (attr & special & ~mask) == 0;
}

// The directory part and the last level of a name or pattern.
void SplitLastLevel(const std::string& path, std::string& dir, std::string& last) {
  const auto slash = path.rfind('/');
  dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  last = slash == std::string::npos ? path : path.substr(slash + 1);
}

DosResult LookUp(const std::string& name, const std::string& dir, const std::string& last,
                 std::uint8_t attrMask, SearchRec& rec) {
  if (last.empty() || last == ".") return DosFileNotFound;
  if (last == ".." && IsRootDir(dir)) return DosFileNotFound;
  if (!MakeEntry(dir, last, rec)) return NameFailure(name, errno);
  if (!FitsMask(rec.attr, attrMask)) return DosFileNotFound;
  return DosOk;
}

}  // namespace

bool WildcardMatch(const std::string& mask, const std::string& name) {
  if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 &&
      GlobMatch(mask.substr(0, mask.size() - 2), name))
    return true;
  if (!mask.empty() && mask.back() == '.' && name.find('.') == std::string::npos &&
      GlobMatch(mask.substr(0, mask.size() - 1), name))
    return true;
  return GlobMatch(mask, name);
}

DosResult FindEntry(const std::string& name, std::uint8_t attrMask, SearchRec& rec) {
  rec = SearchRec{};
  if (!IsHostName(name)) return NoHostName(name, DosFileNotFound);
  std::string dir, last;
  SplitLastLevel(name, dir, last);
  return LookUp(name, dir, last, attrMask, rec);
}

DosResult FindFiles(const std::string& pattern, std::uint8_t attrMask,
                    std::vector<SearchRec>& found) {
  found.clear();
  if (!IsHostName(pattern)) return DosFileNotFound;
  std::string dir, mask;
  SplitLastLevel(pattern, dir, mask);
  if (mask.empty() || mask == ".") return DosFileNotFound;

  if (!HasWildcard(mask)) {
    SearchRec rec;
    const DosResult r = LookUp(pattern, dir, mask, attrMask, rec);
    if (r == DosOk) found.push_back(std::move(rec));
    return r;
  }
  const bool atRoot = IsRootDir(dir);

  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return DosResult(DosPathNotFound, err, dir);
    return DosResultFromErrno(err).About(dir);
  }
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || (name == ".." && atRoot)) continue;
    if (!WildcardMatch(mask, name)) continue;
    SearchRec rec;
    if (MakeEntry(dir, name, rec) && FitsMask(rec.attr, attrMask)) found.push_back(std::move(rec));
  }
  ::closedir(d);
  std::sort(found.begin(), found.end(), [](const SearchRec& a, const SearchRec& b) {
    if ((a.name == "..") != (b.name == "..")) return a.name == "..";
    return a.name < b.name;
  });
  return found.empty() ? DosFileNotFound : DosOk;
}

DosResult CanListDirectory(const std::string& name) {
  if (!IsHostName(name)) return NoHostName(name, DosPathNotFound);
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return DosResultFromErrno(errno).About(name);
  ::close(fd);
  return DosOk;
}

DosResult MakeDirectory(const std::string& path) {
  if (!IsHostName(path)) return NoHostName(path, DosPathNotFound);
  if (::mkdir(path.c_str(), 0777) != 0) return NameFailure(path, errno);
  return DosOk;
}

DosResult ChangeDirectory(const std::string& path) {
  if (path.empty()) return DosOk;
  if (!IsHostName(path)) return NoHostName(path, DosPathNotFound);
  if (::chdir(path.c_str()) != 0) {
    const int err = errno;
    // DOS said "path not found" for any directory it could not find.
    if (err == ENOENT || err == ENOTDIR) return DosResult(DosPathNotFound, err, path);
    return DosResultFromErrno(err).About(path);
  }
  return DosOk;
}

DosResult CurrentDirectory(std::string& path) {
  path.clear();
  std::vector<char> buf(PATH_MAX);
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) break;
    if (errno != ERANGE || buf.size() > (1u << 20)) return DosResultFromErrno(errno);
    buf.resize(buf.size() * 2);
  }
  path = buf.data();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return DosOk;
}

std::string ProgramPath() {
  std::vector<char> buf(PATH_MAX);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), n);
    if (buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
}
