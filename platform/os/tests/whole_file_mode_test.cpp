// The permission bits of files written whole: a new file gets the mode asked for less the
// process's umask, a replaced one keeps its own, and the umask of the whole process stays as it
// is meanwhile, so that a file another thread creates at the same moment gets its usual mode.
#include "os/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using os_test::TempFolder;

// Returns the permission bits, including the setuid, setgid and sticky bits. When stat fails it
// returns 07777, which no test expects.
mode_t mode_of(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

class ScopedUmask {
 public:
  // umask returns the previous mask, which is kept here and restored when the scope ends.
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(WholeFileMode, NewFilesTakeTheModeLessTheUmaskAndReplacedOnesKeepTheirs) {
  TempFolder folder;
  // With umask 027 the group loses write and others lose everything: the plain write is expected
  // at 0640, and an asked 0600 stays 0600.
  const ScopedUmask mask(027);
  ASSERT_TRUE(os::write_whole_file(folder / "plain", "a"));
  EXPECT_EQ(mode_of(folder / "plain"), 0640u);
  ASSERT_TRUE(os::write_whole_file(folder / "private", "a", 0600));
  EXPECT_EQ(mode_of(folder / "private"), 0600u);

  os_test::write_text(folder / "shared", "old");
  // The existing file is set to 0664 first. Replacing it while asking for 0600 must leave it at
  // 0664.
  ASSERT_EQ(::chmod((folder / "shared").c_str(), 0664), 0);
  ASSERT_TRUE(os::write_whole_file(folder / "shared", "new", 0600));
  EXPECT_EQ(mode_of(folder / "shared"), 0664u);
  EXPECT_EQ(os_test::read_text(folder / "shared"), "new");

  // Numbered files follow the same rule: the mode asked for, less the umask.
  const auto name = [&](int n) { return folder / ("letter " + std::to_string(n)); };
  const os::NewWholeFile usual = os::write_new_whole_file(name, 5, "x");
  ASSERT_EQ(usual.status, os::NewWholeFile::Status::Written);
  EXPECT_EQ(mode_of(usual.path), 0640u);
  const os::NewWholeFile letter = os::write_new_whole_file(name, 5, "x", 0600);
  ASSERT_EQ(letter.status, os::NewWholeFile::Status::Written);
  EXPECT_EQ(mode_of(letter.path), 0600u);
}

TEST(WholeFileMode, AFileAnotherThreadMakesMeanwhileKeepsTheProcessUmask) {
  TempFolder folder;
  // Under umask 077 a file opened with mode 0666 gets 0600; the other thread checks each file it
  // makes for exactly that.
  const ScopedUmask mask(077);
  std::atomic<bool> writing{true};
  std::atomic<int> wrong_modes{0};
  std::thread other([&] {
    const std::string path = folder / "other thread";
    while (writing) {
      // O_EXCL makes each open create a new file, so its mode reflects the umask at that moment. A
      // failed open is simply retried.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0) continue;
      struct stat info {};
      if (::fstat(fd, &info) == 0 && (info.st_mode & 0777) != 0600) ++wrong_modes;
      ::close(fd);
      ::unlink(path.c_str());
    }
  });
  // Stops at the first wrong mode. Otherwise it runs 1000 rounds, each writing a plain file and a
  // numbered one and removing both so the names are free again.
  for (int i = 0; i < 1000 && wrong_modes == 0; ++i) {
    const std::string path = folder / ("new " + std::to_string(i));
    ASSERT_TRUE(os::write_whole_file(path, "x"));
    ::unlink(path.c_str());
    const os::NewWholeFile made =
        os::write_new_whole_file([&](int n) { return folder / ("numbered " + std::to_string(n)); }, 1, "x");
    ASSERT_EQ(made.status, os::NewWholeFile::Status::Written);
    ::unlink(made.path.c_str());
  }
  // Clearing the atomic flag ends the other thread's loop, and join waits for that before
  // wrong_modes is read.
  writing = false;
  other.join();
  EXPECT_EQ(wrong_modes, 0) << "files made by another thread while whole files were written got other modes";
}

}  // namespace
