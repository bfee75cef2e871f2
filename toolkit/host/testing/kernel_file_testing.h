// For tests: a file of the kernel's that states a larger size than it holds
// (the attribute files of /sys say 4096 and hold a few bytes of text), where
// the host shows one.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>

struct KernelFile {
  std::string path;     // empty when the host has none
  std::string content;  // what it holds
};

inline KernelFile ShortKernelFile() {
  for (const char* path : {"/sys/devices/system/cpu/online", "/sys/devices/system/cpu/possible",
                           "/sys/kernel/cpu_byteorder"}) {
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::string content;
    if (std::FILE* f = std::fopen(path, "rb")) {
      char buf[512];
      std::size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, n);
      std::fclose(f);
    }
    if (!content.empty() && static_cast<off_t>(content.size()) < st.st_size) return {path, content};
  }
  return {};
}
