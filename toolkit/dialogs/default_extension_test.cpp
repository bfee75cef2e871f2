/*
 * Checks AddDefaultExtension against a table of names, extensions and expected results, covering
 * dots in directories, hidden files and empty arguments; a mismatch prints the name of its case.
 */
#include "toolkit/dialogs/default_extension.h"

#include <gtest/gtest.h>

TEST(DefaultExtension, AddedOnlyWhereTheLastLevelHasNone) {
  const struct {
    const char* name;
    const char* ext;
    const char* result;
  } cases[] = {
      {"out", "TXT", "out.TXT"},
      {"out.lst", "TXT", "out.lst"},
      {"dir.d/out", "txt", "dir.d/out.txt"},
      {"/tmp/.profile", "txt", "/tmp/.profile.txt"},
      {"a.b.c", "txt", "a.b.c"},
      {"out", "", "out"},
      {"", "txt", ""},
      {"/tmp/", "txt", "/tmp/"},
  };
  for (const auto& c : cases) EXPECT_EQ(AddDefaultExtension(c.name, c.ext), c.result) << c.name;
}
