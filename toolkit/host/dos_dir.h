// Directories: search with DOS wildcards, create, change, current directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/host/dos_result.h"

// A directory entry as a DOS directory search returns it. The name is the
// host name, whatever its length.
struct SearchRec {
  std::uint8_t attr = 0;
  std::uint32_t time = 0;  // packed DOS date (high word) and time (low word)
  std::int64_t size = 0;
  std::string name;
};

// DOS wildcard match: "*.*" matches every name, with or without a dot; `*`
// and `?` are matched without regard to case.
bool WildcardMatch(const std::string& mask, const std::string& name);

// All entries of the directory part of pattern whose names match its last
// level and whose attributes fit attrMask the DOS way (plain files always;
// hidden, system and directory entries only when their bit is in the mask).
// "." is never listed; ".." only when the directory is not "/".
// DosOk with at least one entry, else DosFileNotFound / DosPathNotFound / ...
DosResult FindFiles(const std::string& pattern, std::uint8_t attrMask,
                    std::vector<SearchRec>& found);
// The entry named exactly name ("*" and "?" are ordinary characters of a
// host name), with the same attribute rule; DosOk or the failure.
DosResult FindEntry(const std::string& name, std::uint8_t attrMask, SearchRec& rec);

// DosOk when the directory name can be listed, else the failure that
// opening it for listing met (its errno: "Permission denied", "Not a
// directory").
DosResult CanListDirectory(const std::string& name);

DosResult MakeDirectory(const std::string& path);
DosResult ChangeDirectory(const std::string& path);  // empty path: nothing, DosOk
DosResult CurrentDirectory(std::string& path);       // absolute, no trailing "/"

// Full path of the running program (/proc/self/exe).
std::string ProgramPath();
