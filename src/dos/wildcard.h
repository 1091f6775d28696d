#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

// DOS wildcard matching widened to long names. Pattern and name are each
// split at their last point into a base and an extension (no point: all
// base, no extension); the two bases must match and the two extensions must
// match. Within a field `*` matches any run of characters and `?` one
// character (a whole UTF-8 character, or one byte that is not well-formed),
// or none at the field's end; letters compare without case, those beyond
// ASCII too (see case_fold.h), other bytes as they are. So `*.txt` matches `notes.TXT`,
// `*.*` matches every name, `*` alone only names without an extension, and
// `*.` likewise. The names `.` and `..` have no extension: both match `*`
// and `*.*`. An empty pattern matches nothing.
//
// A pattern may hold several masks separated by `;` (which has no other
// meaning in a mask): a name matches when any of them does, and an empty
// mask between two `;` matches nothing.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// The same pattern taken apart once, for matching many names: its masks
// and their fields split, each field's plain end found. Matches(name) is
// MatchesWildcard(pattern, name).
class TWildcard {
 public:
  explicit TWildcard(std::string_view pattern);
  bool Matches(std::string_view name) const;

 private:
  struct Field {
    std::string text;
    bool any = false;  // "*": every text
    // The letters after its last star when they are plain ASCII (no `?`),
    // which a text must end in; none when there is no star.
    bool hasEnd = false;
    std::string end;
  };
  struct Mask {
    bool empty = true;  // matches nothing
    Field base, ext;
  };
  static Field Take(std::string_view field);
  static bool FieldMatches(const Field& field, std::string_view text);
  std::vector<Mask> masks_;
};

}  // namespace dos
