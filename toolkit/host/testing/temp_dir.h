// A temporary directory that removes itself with everything in it. For tests
// and benchmarks, which work on real files.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class TempDir {
 public:
  TempDir() : TempDir(nullptr) {}
  // A directory below base; nullptr: below $TMPDIR, else /tmp.
  explicit TempDir(const char* base) {
    if (base == nullptr || *base == '\0') base = std::getenv("TMPDIR");
    std::string tmpl =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/suite-XXXXXX";
    if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~TempDir() {
    if (!path_.empty()) RemoveTree(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // path/name
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes a file below the directory; returns its full path.
  std::string Write(const std::string& name, const std::string& data) const {
    const std::string p = *this / name;
    if (std::FILE* f = std::fopen(p.c_str(), "wb")) {
      std::fwrite(data.data(), 1, data.size(), f);
      std::fclose(f);
    }
    return p;
  }
  // Reads a whole file ("" when missing).
  static std::string Read(const std::string& path) {
    std::string out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      char buf[4096];
      std::size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
      std::fclose(f);
    }
    return out;
  }

 private:
  // Gives each directory its permissions back first, so that a test that took
  // them away does not leave its files behind.
  static void RemoveTree(const std::string& p) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
      ::chmod(p.c_str(), 0700);
      if (DIR* d = ::opendir(p.c_str())) {
        while (const dirent* e = ::readdir(d)) {
          const std::string n = e->d_name;
          if (n != "." && n != "..") RemoveTree(p + "/" + n);
        }
        ::closedir(d);
      }
      ::rmdir(p.c_str());
    } else {
      ::unlink(p.c_str());
    }
  }

  std::string path_;
};
