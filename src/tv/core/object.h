#pragma once

namespace tv {

// The root of the framework's objects: anything a collection can own.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

}  // namespace tv
