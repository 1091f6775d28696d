/*
 * Checks directory searches on a real temporary tree mounted as C:, from single records up to a
 * recursive walk, and the recognition of pseudo file systems that searches report as system
 * directories. Most checks collect a whole search into a map from name to attributes and compare
 * it with an expected map, so the order of entries does not matter. Searches without a drive or
 * path use the process's current directory, which tests change on the way. The permission checks
 * run where file modes bind, in a child process if need be.
 */
#include "support/dos_find.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>

#include "dos/current_dir.h"
#include "dos/dos_time.h"
#include "dos/drives.h"
#include "dos/pseudo_mounts.h"
#include "support/temp_tree.h"

namespace {

using Found = std::map<std::string, std::uint8_t>;  // name -> attributes

Found Search(const std::string& pattern,
             std::uint8_t mask,
             dos::FindDetail detail = dos::FindDetail::Full) {
  // Any failing status ends the loop, so a directory that cannot be read gives an empty map just
  // as one without matches does. A name given twice would show only once here; the walk test uses
  // a multiset for that reason.
  Found found;
  dos::SearchRec rec;
  for (dos::Status s = dos::FindFirst(pattern, mask, rec, detail); s.Ok(); s = dos::FindNext(rec))
    found[rec.Name] = rec.Attr;
  return found;
}

std::set<std::string> Names(const Found& found) {
  std::set<std::string> names;
  for (const auto& [name, attr] : found)
    names.insert(name);
  return names;
}

// One of each kind of entry, at the root of C: and in its subdirectory.
class FindTest : public testing::Test {
 protected:
  void SetUp() override {
    // The five bytes and the fixed time are what the record test later expects in Size and Time.
    tree_.File("plain.txt", "hello", 1614834368);
    tree_.File("readonly.txt");
    chmod(tree_.Path("readonly.txt").c_str(), 0444);
    tree_.File(".hidden");
    tree_.Dir("sub");
    tree_.File("sub/inner.txt");
    tree_.Dir(".hdir");
    mkfifo(tree_.Path("pipe").c_str(), 0644);
    tree_.Link("plain.txt", "link");
    tree_.Link("sub", "dirlink");
    tree_.Link("missing", "dangling");
    // Each of these two links points at the other, so resolving either can only fail; a search
    // that followed links could not classify them.
    tree_.Link("loop2", "loop1");
    tree_.Link("loop1", "loop2");
    tree_.MountAsC();
  }

  TempTree tree_;
};

TEST_F(FindTest, EachKindOfEntryHasItsAttributes) {
  const Found expected = {
      {"plain.txt", dos::faArchive},
      {"readonly.txt", dos::faArchive | dos::faReadOnly},
      {".hidden", dos::faArchive | dos::faHidden},
      {"sub", dos::faDirectory},
      {".hdir", dos::faDirectory | dos::faHidden},
      {"pipe", dos::faSysFile},
      // links are never followed: plain entries, whatever they point at
      {"link", 0},
      {"dirlink", 0},
      {"dangling", 0},
      {"loop1", 0},
      {"loop2", 0},
  };
  EXPECT_EQ(Search("*.*", dos::faAnyFile), expected);
}

TEST_F(FindTest, TheMaskAdmitsHiddenSystemAndDirectoryEntriesOnlyByTheirBits) {
  // These names come back under every mask below: the read-only and archive bits in a mask neither
  // admit nor exclude anything.
  const std::set<std::string> normal = {"plain.txt", "readonly.txt", "link", "dirlink",
                                        "dangling",  "loop1",        "loop2"};
  auto with = [&](std::set<std::string> extra) {
    extra.insert(normal.begin(), normal.end());
    return extra;
  };
  struct Case {
    std::uint8_t mask;
    std::set<std::string> names;
  };
  // An entry needs every one of its hidden, system and directory bits in the mask. So .hdir is
  // missing under faHidden alone and under faDirectory alone, and appears once both are set.
  const Case cases[] = {
      {0, normal},
      {dos::faReadOnly | dos::faArchive, normal},
      {dos::faHidden, with({".hidden"})},
      {dos::faSysFile, with({"pipe"})},
      {dos::faDirectory, with({"sub"})},
      {dos::faDirectory | dos::faHidden, with({"sub", ".hdir", ".hidden"})},
      {dos::faVolumeID, normal},
      {dos::faAnyFile, with({".hidden", "sub", ".hdir", "pipe"})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Names(Search("*.*", c.mask)), c.names) << int{c.mask};
}

TEST_F(FindTest, DotEntriesAppearEverywhereButAtADrivesRoot) {
  EXPECT_EQ(Search("*.*", dos::faDirectory).count("."), 0u);
  EXPECT_EQ(Search("*.*", dos::faDirectory).count(".."), 0u);
  EXPECT_EQ(Names(Search("sub\\*.*", dos::faDirectory)),
            (std::set<std::string>{".", "..", "inner.txt"}));
  ASSERT_TRUE(dos::ChDir("sub").Ok());
  // "*" without a dot matches only names without an extension, so inner.txt stays out here, while
  // "*.*" in the next check finds it. With mask 0 the dot entries go, being directories.
  EXPECT_EQ(Search("*", dos::faDirectory),
            (Found{{".", dos::faDirectory}, {"..", dos::faDirectory}}));
  EXPECT_EQ(Names(Search("*.*", 0)), (std::set<std::string>{"inner.txt"}));
  EXPECT_EQ(Names(Search("C:\\s*", dos::faDirectory)), (std::set<std::string>{"sub"}));
}

TEST_F(FindTest, RecordsCarryTheDateAndA64BitSize) {
  dos::SearchRec rec;
  // Matching ignores case, but the record holds the name as the host spells it.
  ASSERT_TRUE(dos::FindFirst("PLAIN.TXT", 0, rec).Ok());
  EXPECT_EQ(rec.Name, "plain.txt");
  EXPECT_EQ(rec.Size, 5);
  EXPECT_EQ(rec.Time, dos::PackHostTime(1614834368));
  // A finished search stays finished: asking again gives the same code.
  EXPECT_EQ(dos::FindNext(rec).Code, dos::DosError::NoMoreFiles);
  EXPECT_EQ(dos::FindNext(rec).Code, dos::DosError::NoMoreFiles);

  int fd = open(tree_.Path("big.bin").c_str(), O_WRONLY | O_CREAT, 0644);
  // 5 << 30 is 5,368,709,120, above the 4,294,967,295 that 32 bits can hold, so a size cut to 32
  // bits would show.
  ASSERT_EQ(ftruncate(fd, 5ll << 30), 0);  // sparse: no space is taken
  close(fd);
  ASSERT_TRUE(dos::FindFirst("big.bin", 0, rec).Ok());
  EXPECT_EQ(rec.Size, 5ll << 30);
  tree_.SetTime("sub", TempTree::kTime);  // making inner.txt touched it
  ASSERT_TRUE(dos::FindFirst("sub", dos::faDirectory, rec).Ok());
  // A directory's size is given as 0, whatever the host's stat reports for it.
  EXPECT_EQ(rec.Size, 0);
  EXPECT_EQ(rec.Time, dos::PackHostTime(TempTree::kTime));
}

TEST_F(FindTest, NamesAndTypesLeaveOutWhatOnlyAStatGives) {
  dos::SearchRec rec;
  Found found = Search("*.*", dos::faDirectory, dos::FindDetail::NamesAndTypes);
  // A full search adds faReadOnly to this file; that bit comes from the file mode, which this
  // detail level does not fetch.
  EXPECT_EQ(found["readonly.txt"], dos::faArchive);
  EXPECT_EQ(found["sub"], dos::faDirectory);
  // The hidden bit comes from the leading dot of the name, so it still keeps .hdir out without a
  // stat.
  EXPECT_EQ(found.count(".hdir"), 0u);
  ASSERT_TRUE(dos::FindFirst("plain.txt", 0, rec, dos::FindDetail::NamesAndTypes).Ok());
  EXPECT_EQ(rec.Time, 0u);
  EXPECT_EQ(rec.Size, 0);
}

TEST_F(FindTest, OneReadingGivesWhatTheTwoSearchesOfAWalkWould) {
  for (const char* pattern : {"*.txt", "*.*", "*", "nothing.here", ""}) {
    for (const char* where : {"C:\\", "C:\\sub"}) {
      ASSERT_TRUE(dos::ChDir(where).Ok());
      dos::SearchRec matches, subdirs;
      // The call succeeds even when nothing matches, unlike FindFirst. It also delivers no entry
      // itself: the first one of either record comes from the first FindNext.
      ASSERT_TRUE(dos::FindMatchesAndSubdirs(pattern, dos::faAnyFile, matches, subdirs).Ok());
      Found gotMatches, gotDirs;
      while (dos::FindNext(matches).Ok())
        gotMatches[matches.Name] = matches.Attr;
      while (dos::FindNext(subdirs).Ok())
        gotDirs[subdirs.Name] = subdirs.Attr;

      // An empty pattern asks for no matches, yet the subdirectories must still come.
      Found wantMatches = *pattern ? Search(pattern, dos::faAnyFile) : Found{};
      Found wantDirs;
      // The directory bit in a mask admits directories beside plain files rather than selecting
      // them, so the files have to be dropped here.
      for (const auto& [name, attr] :
           Search("*.*", dos::faDirectory, dos::FindDetail::NamesAndTypes))
        if (attr & dos::faDirectory)
          wantDirs[name] = attr;
      EXPECT_EQ(gotMatches, wantMatches) << pattern << " in " << where;
      EXPECT_EQ(gotDirs, wantDirs) << pattern << " in " << where;
    }
  }
}

TEST_F(FindTest, NothingFoundAndUnreachableDirectoriesAreErrors) {
  dos::SearchRec rec;
  EXPECT_EQ(dos::FindFirst("*.none", dos::faAnyFile, rec).Code, dos::DosError::NoMoreFiles);
  EXPECT_EQ(dos::FindFirst("", dos::faAnyFile, rec).Code, dos::DosError::NoMoreFiles);
  // A missing directory is told apart from a directory without matches: the first gives
  // PathNotFound with the host's error, the second NoMoreFiles.
  dos::Status status = dos::FindFirst("C:\\missing\\*.*", dos::faAnyFile, rec);
  EXPECT_EQ(status.Code, dos::DosError::PathNotFound);
  EXPECT_EQ(status.OsError, ENOENT);
  EXPECT_EQ(dos::FindFirst("Q:\\*.*", dos::faAnyFile, rec).Code, dos::DosError::InvalidDrive);
}

TEST_F(FindTest, AnyByteAHostNameMayHoldComesBackUnchanged) {
  // The last name is 251 + 4 = 255 bytes, the longest that common Linux file systems allow for one
  // name.
  const std::string odd[] = {"back\\slash.txt", "new\nline.txt", "with:colon.txt",
                             "\xff\xfe.txt",    "  spaced .txt", std::string(251, 'n') + ".txt"};
  for (const std::string& name : odd)
    tree_.File("sub/" + name);
  ASSERT_TRUE(dos::ChDir("sub").Ok());
  std::set<std::string> expected(std::begin(odd), std::end(odd));
  expected.insert("inner.txt");
  EXPECT_EQ(Names(Search("*.txt", 0)), expected);
}

// What a walk does: the matches of each directory, then into each
// subdirectory by its host name and back up with "..".
void Walk(std::multiset<std::string>& seen, const std::string& pattern) {
  dos::SearchRec rec;
  for (dos::Status s = dos::FindFirst(pattern, dos::faAnyFile, rec); s.Ok(); s = dos::FindNext(rec))
    seen.insert(dos::GetDir() + "|" + rec.Name);
  dos::SearchRec dirs;
  // This search stays open while the loop changes directory and recurses, so its record must go on
  // listing the directory it began in, undisturbed by the searches made further down.
  for (dos::Status s =
           dos::FindFirst("*.*", dos::faDirectory, dirs, dos::FindDetail::NamesAndTypes);
       s.Ok(); s = dos::FindNext(dirs)) {
    // Following "." or ".." would recurse without end. The attribute test is needed as well, since
    // plain files also pass a search with the directory bit.
    if (dirs.Name[0] == '.' || (dirs.Attr & dos::faDirectory) == 0)
      continue;
    // The name is taken as one host name, so a backslash in it does not split it into two steps.
    ASSERT_TRUE(dos::ChDirChild(dirs.Name).Ok()) << dirs.Name;
    Walk(seen, pattern);
    ASSERT_TRUE(dos::ChDirChild("..").Ok());
  }
}

TEST_F(FindTest, AWalkVisitsDirectoriesWithAnyNameOnceAndNotThroughLinks) {
  // A directory named back\slash lies beside a directory back that holds slash.txt. Splitting the
  // first name at its backslash would lead into the second, and a.txt would not be found.
  tree_.Dir("sub/back\\slash");
  tree_.File("sub/back\\slash/a.txt");
  tree_.Dir("sub/back");
  tree_.File("sub/back/slash.txt");
  tree_.Dir("sub/new\nline");
  tree_.File("sub/new\nline/b.txt");
  tree_.Dir("sub/\xff");
  tree_.File("sub/\xff/c.txt");
  std::multiset<std::string> seen;
  Walk(seen, "*.txt");
  const std::multiset<std::string> expected = {
      "C:\\|plain.txt",          "C:\\|readonly.txt",
      "C:\\sub|inner.txt",       "C:\\sub\\back\\slash|a.txt",
      "C:\\sub\\back|slash.txt", "C:\\sub\\new\nline|b.txt",
      "C:\\sub\\\xff|c.txt",
  };
  EXPECT_EQ(seen, expected);
  // Each step down was matched by one "..", so the walk ends where it began.
  EXPECT_EQ(dos::GetDir(), "C:\\");
}

// The failures below need a user whom permissions bind; the tests run as
// root, so the checks run in a child that gives up root first.
void AsUnprivileged(const std::function<void()>& checks) {
  if (geteuid() != 0) {
    checks();
    return;
  }
  // The group goes first, because after setuid the process may no longer change it. Failures
  // recorded in the child do not reach the parent by themselves, so they travel as exit code 1; 2
  // means that root could not be given up. Directory changes made by the checks stay in the child
  // too.
  EXPECT_EXIT(
      {
        if (setgid(65534) != 0 || setuid(65534) != 0)
          _exit(2);
        checks();
        _exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(FindTest, ClosedDirectoriesFailWithTheReasonAndChangeNothing) {
  tree_.Dir("closed");
  // The contents are made before the mode is taken away, as a user bound by permissions could not
  // add them afterwards.
  tree_.Dir("closed/inner");
  tree_.File("closed/x.txt");
  chmod(tree_.Path("closed").c_str(), 0);
  tree_.Dir("unsearchable");
  chmod(tree_.Path("unsearchable").c_str(), 0644);  // readable, not enterable
  AsUnprivileged([&] {
    ASSERT_TRUE(dos::ChDir("C:\\sub").Ok());
    // The second path fails at its parent, not at inner itself, and the last one shows that a
    // relative path fails alike. After each failure the current directory must still be the old
    // one.
    for (const char* path : {"C:\\closed", "C:\\closed\\inner", "C:\\unsearchable", "..\\closed"}) {
      dos::Status status = dos::ChDir(path);
      EXPECT_EQ(status.Code, dos::DosError::AccessDenied) << path;
      EXPECT_EQ(status.OsError, EACCES) << path;
      EXPECT_EQ(dos::GetDir(), "C:\\sub") << path;
    }
    dos::SearchRec rec;
    dos::Status status = dos::FindFirst("C:\\closed\\*.*", dos::faAnyFile, rec);
    EXPECT_EQ(status.Code, dos::DosError::AccessDenied);
    EXPECT_EQ(status.Message(), "access denied (Permission denied)");
    // The parent still lists them.
    ASSERT_TRUE(dos::ChDir("..").Ok());
    // Listing a name needs rights on the parent only. Mode 0 has no write bit, so the directory
    // also counts as read-only.
    EXPECT_EQ(Search("*ed", dos::faDirectory),
              (Found{{"closed", dos::faDirectory | dos::faReadOnly}}));
  });
}

TEST(PseudoMounts, MountInfoLinesGiveMountPointAndType) {
  std::string point, type;
  // The mount point is the fifth field and the type follows the lone "-". This line has an
  // optional field, shared:12, before the dash and the next has none, so counting fields from the
  // left would not find the type in both.
  ASSERT_TRUE(dos::ParseMountInfoLine(
      "22 28 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw", point, type));
  EXPECT_EQ(point, "/proc");
  EXPECT_EQ(type, "proc");
  ASSERT_TRUE(
      dos::ParseMountInfoLine("40 22 0:35 / /mnt/with\\040space rw - tmpfs none rw", point, type));
  // The kernel writes a space in a path as \040, octal for 32, and the parser turns it back.
  EXPECT_EQ(point, "/mnt/with space");
  EXPECT_EQ(type, "tmpfs");
  EXPECT_FALSE(dos::ParseMountInfoLine("garbage", point, type));
  EXPECT_TRUE(dos::IsPseudoFileSystem("sysfs"));
  EXPECT_TRUE(dos::IsPseudoFileSystem("devtmpfs"));
  // tmpfs holds ordinary files that users put there, so it is not counted as pseudo, although
  // devtmpfs is.
  EXPECT_FALSE(dos::IsPseudoFileSystem("tmpfs"));
  EXPECT_FALSE(dos::IsPseudoFileSystem("ext4"));
}

// Where the host has /proc, the root drive lists it as a system directory
// that a search without the system bit leaves out.
TEST(PseudoMounts, ProcIsASystemDirectory) {
  std::ifstream mounts("/proc/self/mountinfo");
  std::string line, point, type;
  bool hasProc = false;
  // The parse has to come first in the condition, since point and type are meaningful only after
  // it succeeds. Mounts below /proc do not count, as the point must match exactly.
  while (std::getline(mounts, line))
    hasProc |= dos::ParseMountInfoLine(line, point, type) && point == "/proc" && type == "proc";
  if (!hasProc)
    GTEST_SKIP() << "no proc file system at /proc on this host";
  TempTree tree;  // puts the process and the table back afterwards
  ASSERT_TRUE(dos::MountDrives({{'C', "/"}}).Ok());
  EXPECT_EQ(Search("C:\\proc", dos::faAnyFile),
            (Found{{"proc", dos::faDirectory | dos::faSysFile | dos::faReadOnly}}));
  EXPECT_EQ(Search("C:\\proc", dos::faDirectory), Found{});
  // The system bit is there even without full detail, while faReadOnly, which needs the mode, is
  // gone.
  EXPECT_EQ(Search("C:\\proc", dos::faDirectory | dos::faSysFile, dos::FindDetail::NamesAndTypes),
            (Found{{"proc", dos::faDirectory | dos::faSysFile}}));
}

}  // namespace
