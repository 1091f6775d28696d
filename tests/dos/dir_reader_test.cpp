// The raw directory reader: every entry once, with the type the kernel
// gives, across many batches, and a failed read said.
#include "dos/dir_reader.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

#include "support/temp_tree.h"

namespace {

// Every entry the reader gives, by name, with its type; a name met twice
// counts as a failure.
std::map<std::string, unsigned char> ReadAll(int fd, int& error) {
  std::map<std::string, unsigned char> seen;
  dos::DirReader reader(fd);
  dos::DirEntry entry{};
  while (reader.Next(entry)) {
    EXPECT_EQ(entry.Name.data()[entry.Name.size()], '\0') << entry.Name;
    EXPECT_TRUE(seen.emplace(std::string(entry.Name), entry.Type).second) << entry.Name;
  }
  error = reader.Error();
  return seen;
}

// What readdir says of the same directory.
std::map<std::string, unsigned char> Listed(const std::string& path) {
  std::map<std::string, unsigned char> listed;
  DIR* dir = opendir(path.c_str());
  while (dirent* e = readdir(dir))
    listed.emplace(e->d_name, e->d_type);
  closedir(dir);
  return listed;
}

TEST(DirReader, GivesEveryEntryOnceWithItsType) {
  struct Case {
    const char* what;
    int files;        // plain files beside the others
    size_t nameSize;  // of those files' names
  };
  // 2,000 names of 200 bytes fill many 32 KiB batches.
  const Case kCases[] = {
      {"empty", 0, 1}, {"a few", 3, 5}, {"longest names", 20, 255}, {"many batches", 2000, 200}};
  for (const Case& c : kCases) {
    TempTree tree;
    tree.Dir("SUB");
    symlink("SUB", tree.Path("LINK").c_str());
    mkfifo(tree.Path("PIPE").c_str(), 0644);
    for (int i = 0; i < c.files; ++i) {
      std::string name = std::to_string(i);
      name.insert(0, c.nameSize - name.size(), 'n');
      tree.File(name);
    }
    int fd = open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = -1;
    std::map<std::string, unsigned char> seen = ReadAll(fd, error);
    close(fd);
    EXPECT_EQ(error, 0) << c.what;
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.files) + 5) << c.what;
    EXPECT_EQ(seen, Listed(tree.Root())) << c.what;
    EXPECT_EQ(seen.count("."), 1u) << c.what;
    EXPECT_EQ(seen.count(".."), 1u) << c.what;
  }
}

TEST(DirReader, AFailedReadEndsTheListingAndSaysWhy) {
  TempTree tree;
  tree.File("PLAIN");
  struct Case {
    const char* what;
    int fd;
    int error;
  };
  int plain = open(tree.Path("PLAIN").c_str(), O_RDONLY | O_CLOEXEC);
  const Case kCases[] = {{"not a directory", plain, ENOTDIR}, {"no descriptor", -1, EBADF}};
  for (const Case& c : kCases) {
    int error = 0;
    EXPECT_TRUE(ReadAll(c.fd, error).empty()) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  close(plain);
}

}  // namespace
