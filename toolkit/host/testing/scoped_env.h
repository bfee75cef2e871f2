// Test support: an environment variable set, or unset, while the object
// lives; its old value, or its absence, comes back at the end, also when a
// failed assertion leaves the test early.
//
//   ScopedEnv printer("LPT1", dir / "printed");
//   ScopedEnv noPrn("PRN", std::nullopt);
//   ScopedEnv path("PATH", dir.Path() + ":" + EnvValue("PATH"));
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

// The variable's value; "" when it is unset.
inline std::string EnvValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

class ScopedEnv {
 public:
  // value: what the variable holds meanwhile; nullopt unsets it.
  ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    Put(value);
  }
  ~ScopedEnv() { Put(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Put(const std::optional<std::string>& value) const {
    if (value)
      ::setenv(name_.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }

  std::string name_;
  std::optional<std::string> old_;
};
