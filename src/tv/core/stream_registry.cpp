#include "tv/core/stream_registry.h"

#include <cstdio>
#include <map>

namespace tv {

namespace {
std::map<uint16_t, TStreamRec>& Registry() {
  static std::map<uint16_t, TStreamRec> records;
  return records;
}
}  // namespace

bool RegisterType(const TStreamRec& rec, std::string* error) {
  auto [it, inserted] = Registry().emplace(rec.ObjType, rec);
  if (inserted)
    return true;
  // The same record again changes nothing; another type under a number
  // already taken is the error.
  const TStreamRec& old = it->second;
  if (std::string(old.Name) == rec.Name && old.Load == rec.Load && old.Store == rec.Store)
    return true;
  char text[160];
  std::snprintf(text, sizeof text, "stream type %u registered twice (%s, then %s)",
                static_cast<unsigned>(rec.ObjType), it->second.Name, rec.Name);
  if (error)
    *error = text;
  return false;
}

}  // namespace tv
