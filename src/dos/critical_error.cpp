/*
 * Keeps one handler for the whole process and passes device failures to it; setting another
 * replaces it, an empty one removes it.
 */
#include "dos/critical_error.h"

#include <utility>

namespace dos {

namespace {

CriticalErrorHandler& Handler() {
  static CriticalErrorHandler handler;
  return handler;
}

}  // namespace

void SetCriticalErrorHandler(CriticalErrorHandler handler) {
  Handler() = std::move(handler);
}

bool AskCriticalError(const std::string& device, const std::string& reason) {
  return Handler() ? Handler()(device, reason) : false;
}

}  // namespace dos
