/*
 * Checks two ways of taking a path apart. FSplit cuts the text into directory, name and extension,
 * which join back to the input while each fits its limit. ParseDosPath reads it as a drive, a
 * rooted flag and components, and drops the separators.
 */
#include "dos/path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
  std::string path, dir, name, ext;
};

// The first point counts only after the last separator, so dir.d\file has no extension. A drive
// colon ends the directory too: C:*.TXT gives C: and *.
TEST(FSplit, SplitsAtLastSeparatorAndFirstPoint) {
  const SplitCase cases[] = {
      {"C:\\SRC\\*.PAS", "C:\\SRC\\", "*", ".PAS"},
      {"A.B.C", "", "A", ".B.C"},
      {"C:*.TXT", "C:", "*", ".TXT"},
      {"C:", "C:", "", ""},
      {"\\", "\\", "", ""},
      {"\\*.TXT", "\\", "*", ".TXT"},
      {"C:\\DOCS\\", "C:\\DOCS\\", "", ""},
      {"C:\\DOCS", "C:\\", "DOCS", ""},
      {"SRC\\*.PAS", "SRC\\", "*", ".PAS"},
      {"", "", "", ""},
      {" *.txt ", "", " *", ".txt "},
      {"dir.d\\file", "dir.d\\", "file", ""},
      // long names are kept whole, the Parts' 8.3 cut is gone
      {"ABCDEFGHIJ*.TXT", "", "ABCDEFGHIJ*", ".TXT"},
      {"*.html", "", "*", ".html"},
      {"document*.txt", "", "document*", ".txt"},
      {".bashrc", "", "", ".bashrc"},
      // a slash separates as a backslash does
      {"/tmp/*.txt", "/tmp/", "*", ".txt"},
      {"c:/include/*.h", "c:/include/", "*", ".h"},
      {"C:\\SRC/UTIL\\*.c", "C:\\SRC/UTIL\\", "*", ".c"},
      {"a.d/b", "a.d/", "b", ""},
      {"/", "/", "", ""},
  };
  for (const SplitCase& c : cases) {
    dos::SplitPath split = dos::FSplit(c.path);
    EXPECT_EQ(split.Dir, c.dir) << c.path;
    EXPECT_EQ(split.Name, c.name) << c.path;
    EXPECT_EQ(split.Ext, c.ext) << c.path;
  }
}

TEST(FSplit, CutsEachPartAtItsLimitAndDropsTheRest) {
  std::string dir = "C:\\" + std::string(300, 'd') + "\\";
  std::string name(300, 'n');
  std::string ext = "." + std::string(300, 'e');
  // What is cut from one part must not spill into the next.
  dos::SplitPath split = dos::FSplit(dir + name + ext);
  EXPECT_EQ(split.Dir, dir.substr(0, dos::kMaxDirPart));
  EXPECT_EQ(split.Name, name.substr(0, dos::kMaxNamePart));
  EXPECT_EQ(split.Ext, ext.substr(0, dos::kMaxExtPart));
}

TEST(ParseDosPath, TakesDriveRootAndComponents) {
  struct Case {
    std::string path;
    char drive;
    bool rooted;
    std::vector<std::string> components;
  };
  // The drive letter is raised to upper case, and 0 means none was given. C: alone names a drive
  // without being rooted. Doubled separators leave no empty component, and 1: stays a component
  // because a digit is no drive letter.
  const Case cases[] = {
      {"C:\\", 'C', true, {}},
      {"c:\\src\\", 'C', true, {"src"}},
      {"C:\\SRC\\UTIL", 'C', true, {"SRC", "UTIL"}},
      {"\\SRC", 0, true, {"SRC"}},
      {"C:", 'C', false, {}},
      {"d:sub", 'D', false, {"sub"}},
      {"..", 0, false, {".."}},
      {"a\\\\b/c", 0, false, {"a", "b", "c"}},
      {"", 0, false, {}},
      {"1:\\x", 0, false, {"1:", "x"}},
  };
  for (const Case& c : cases) {
    dos::DosPath parsed = dos::ParseDosPath(c.path);
    EXPECT_EQ(parsed.Drive, c.drive) << c.path;
    EXPECT_EQ(parsed.Rooted, c.rooted) << c.path;
    EXPECT_EQ(parsed.Components, c.components) << c.path;
  }
}

}  // namespace
