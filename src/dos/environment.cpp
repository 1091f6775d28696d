/*
 * Looks the variable up afresh at each call, on a null-terminated copy of its name, as getenv
 * needs.
 */
#include "dos/environment.h"

#include <cstdlib>

namespace dos {

std::string GetEnv(std::string_view name) {
  std::string key(name);
  if (const char* value = std::getenv(key.c_str()))
    return value;
  if (key == "COMSPEC") {
    const char* shell = std::getenv("SHELL");
    return shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
  }
  return "";
}

}  // namespace dos
