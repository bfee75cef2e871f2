// Internal to the host layer: program texts used as host paths.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "toolkit/host/dos_result.h"

// Names are used exactly as given; a name holding a NUL byte cannot be passed
// to the host at all, so it is refused (as a name that does not exist).
inline bool IsHostName(const std::string& name) {
  return !name.empty() && name.find('\0') == std::string::npos;
}

// A name that is no host name, as the host would refuse a name it cannot
// find: ENOENT, with the DOS code of the operation.
inline DosResult NoHostName(const std::string& name, DosCode code) {
  return DosResult(code, ENOENT, name);
}

// The failure of an operation on name, with its errno. The host says ENOENT
// both for a missing file and for a missing directory on the way to it; DOS
// told them apart (file not found, path not found), and so does this.
inline DosResult NameFailure(const std::string& name, int err) {
  if (err == ENOENT) {
    std::string s = name;
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    const auto slash = s.rfind('/');
    if (slash != std::string::npos) {
      const std::string parent = slash == 0 ? std::string("/") : s.substr(0, slash);
      struct stat st;
      if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return DosResult(DosPathNotFound, err, name);
    }
  }
  return DosResultFromErrno(err).About(name);
}
