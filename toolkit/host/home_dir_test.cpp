#include "toolkit/host/home_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "toolkit/host/testing/temp_dir.h"

namespace {

// Sets HOME for one test and puts the old value back.
class ScopedHome {
 public:
  explicit ScopedHome(const char* value) {
    if (const char* old = std::getenv("HOME")) saved_ = old;
    if (value != nullptr)
      ::setenv("HOME", value, 1);
    else
      ::unsetenv("HOME");
  }
  ~ScopedHome() {
    if (saved_)
      ::setenv("HOME", saved_->c_str(), 1);
    else
      ::unsetenv("HOME");
  }

 private:
  std::optional<std::string> saved_;
};

}  // namespace

TEST(HomeDirectory, TakesHomeWithoutItsTrailingSlash) {
  TempDir dir;
  ScopedHome home((dir.Path() + "/").c_str());
  EXPECT_EQ(HomeDirectory(), dir.Path());
}

TEST(HomeDirectory, IgnoresAHomeThatIsNoDirectory) {
  TempDir dir;
  ScopedHome home((dir / "missing").c_str());
  const std::string h = HomeDirectory();
  EXPECT_NE(h, dir / "missing");
  if (!h.empty()) {
    EXPECT_EQ(h[0], '/');
  }
  ScopedHome relative("relative/path");
  EXPECT_NE(HomeDirectory(), "relative/path");
}
