/*
 * Points HOME at usable and unusable paths and checks what HomeDirectory makes of them.
 */
#include "toolkit/host/home_dir.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"

TEST(HomeDirectory, TakesHomeWithoutItsTrailingSlash) {
  TempDir dir;
  ScopedEnv home("HOME", dir.Path() + "/");
  EXPECT_EQ(HomeDirectory(), dir.Path());
}

TEST(HomeDirectory, IgnoresAHomeThatIsNoDirectory) {
  TempDir dir;
  ScopedEnv home("HOME", dir / "missing");
  const std::string h = HomeDirectory();
  EXPECT_NE(h, dir / "missing");
  // The answer now rests on the password entry, which may give no directory, so empty is accepted
  // too.
  if (!h.empty()) {
    EXPECT_EQ(h[0], '/');
  }
  ScopedEnv relative("HOME", "relative/path");
  EXPECT_NE(HomeDirectory(), "relative/path");
}
