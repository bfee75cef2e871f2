#include "toolkit/host/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr const char* Name = "SCOPED_ENV_TEST_VARIABLE";

std::optional<std::string> Now() {
  const char* v = std::getenv(Name);
  return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
}

void Put(const std::optional<std::string>& v) {
  v ? ::setenv(Name, v->c_str(), 1) : ::unsetenv(Name);
}

// Every kind of old value (unset, empty, a text) against every kind of new
// one: the new one holds while the object lives, the old one exactly after.
TEST(ScopedEnv, HoldsItsValueAndGivesTheOldOneBack) {
  const std::optional<std::string> values[] = {std::nullopt, "", "old value"};
  const std::optional<std::string> news[] = {std::nullopt, "", "new value"};
  for (const auto& before : values) {
    for (const auto& during : news) {
      Put(before);
      {
        ScopedEnv env(Name, during);
        EXPECT_EQ(Now(), during);
      }
      EXPECT_EQ(Now(), before) << before.value_or("(unset)") << " / " << during.value_or("(unset)");
    }
  }
  ::unsetenv(Name);
}

TEST(ScopedEnv, NestedOnesUnwindInOrder) {
  Put("outer before");
  {
    ScopedEnv outer(Name, "outer");
    {
      ScopedEnv inner(Name, std::nullopt);
      EXPECT_EQ(Now(), std::nullopt);
    }
    EXPECT_EQ(Now(), "outer");
  }
  EXPECT_EQ(Now(), "outer before");
  ::unsetenv(Name);
}

TEST(EnvValue, IsEmptyForAnUnsetVariable) {
  ::unsetenv(Name);
  EXPECT_EQ(EnvValue(Name), "");
  ScopedEnv env(Name, "x:y");
  EXPECT_EQ(EnvValue(Name), "x:y");
}

}  // namespace
