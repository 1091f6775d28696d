#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {

// Sets or unsets an environment variable while it lives (std::nullopt
// unsets it), and puts back what it was afterwards.
class ScopedEnv {
 public:
  // Leaves the variable as it is until Set or the test changes it.
  explicit ScopedEnv(const char* name) : name_(name) {
    if (const char* old = std::getenv(name))
      saved_ = old;
  }
  ScopedEnv(const char* name, const std::optional<std::string>& value) : ScopedEnv(name) {
    Set(value);
  }
  ~ScopedEnv() { Restore(); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  void Set(const std::optional<std::string>& value) {
    if (value)
      setenv(name_, value->c_str(), 1);
    else
      unsetenv(name_);
  }
  // Puts back what the variable was before (as the destruction does).
  void Restore() { Set(saved_); }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

}  // namespace testing_support
