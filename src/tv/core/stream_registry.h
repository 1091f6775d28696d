#pragma once

#include <cstdint>
#include <string>

namespace tv {

class TObject;

// What the framework knows of a stream type: its number, its name and the
// operations that read and write it. The program writes no streams; the
// registry only keeps the numbers unique.
struct TStreamRec {
  uint16_t ObjType = 0;
  const char* Name = "";
  TObject* (*Load)() = nullptr;
  void (*Store)(const TObject&) = nullptr;
};

// Registers a stream type. Registering a number already taken by another
// type is a framework error: it is reported (false, with `error` set) and
// the first record stays. The same record again is accepted.
bool RegisterType(const TStreamRec& rec, std::string* error = nullptr);

}  // namespace tv
