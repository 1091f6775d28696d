#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tv {

// A text of its own on the heap that holds nothing at all when it is
// empty, as the framework's heap strings are null for an empty text.
class THeapString {
 public:
  THeapString() = default;
  explicit THeapString(std::string_view text);

  // The text, "" when there is none.
  const std::string& Text() const;
  bool IsNull() const { return !text_; }

  // Read as the pointer it stands for: *s is the text of a non-null one.
  const std::string& operator*() const { return *text_; }
  friend bool operator==(const THeapString& s, std::nullptr_t) { return s.IsNull(); }

 private:
  std::unique_ptr<std::string> text_;
};

// A heap copy of `text`, null when it is empty.
inline THeapString NewStr(std::string_view text) {
  return THeapString(text);
}

}  // namespace tv
