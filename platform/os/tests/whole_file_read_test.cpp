// Files read whole: the reader answers every byte of the file or a failure with its reason,
// never the part read before a read failed.
#include "os/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using os_test::TempFolder;

TEST(WholeFileRead, AnswersTheWholeFileOrNothingWithTheReason) {
  TempFolder folder;
  const std::string bytes = std::string("line one\n\0binary\r\n", 18) + std::string(200000, 'x');
  os_test::write_text(folder / "file", bytes);
  ASSERT_EQ(::mkdir((folder / "a folder").c_str(), 0700), 0);
  const struct {
    const char* name;
    int error;  // 0: read
  } cases[] = {{"file", 0}, {"missing", ENOENT}, {"a folder", EISDIR}, {"missing/below", ENOENT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    errno = 0;
    const std::optional<std::string> read = os::read_whole_file(folder / c.name);
    if (c.error == 0) {
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(*read, bytes);
    } else {
      EXPECT_FALSE(read.has_value()) << read->size() << " bytes";
      EXPECT_EQ(errno, c.error);
    }
  }
}

// A read that fails after the first bytes came: a pseudo-terminal's master side hands over what
// its other side wrote, then fails with EIO once that side is closed.
TEST(WholeFileRead, AReadThatFailsMidwayAnswersTheFailureNotThePartRead) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int other = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  const std::string first_part = "the first part of the file\n";
  ASSERT_EQ(::write(other, first_part.data(), first_part.size()), static_cast<ssize_t>(first_part.size()));
  ::close(other);

  const os::FileRead read = os::read_descriptor(master, 1 << 20);
  ::close(master);
  EXPECT_EQ(read.status, os::FileRead::Status::Unreadable);
  EXPECT_EQ(read.error, EIO);
  EXPECT_EQ(read.bytes, "");
}

TEST(WholeFileRead, AFileFromOutsideIsReadOnlyWhenRegularAndWithinItsLimit) {
  TempFolder folder;
  os_test::write_text(folder / "file", "twelve bytes");
  ASSERT_EQ(::mkdir((folder / "a folder").c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo((folder / "a pipe").c_str(), 0600), 0);
  using Status = os::FileRead::Status;
  const struct {
    const char* name;
    std::size_t limit;
    Status status;
    int error;
  } cases[] = {
      {"file", 12, Status::Read, 0},          {"file", 11, Status::TooLarge, 0},
      {"missing", 12, Status::NotFound, ENOENT}, {"a folder", 12, Status::NotRegular, 0},
      {"a pipe", 12, Status::NotRegular, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.limit));
    const os::FileRead read = os::read_regular_file(folder / c.name, c.limit);
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.error, c.error);
    EXPECT_EQ(read.bytes, c.status == Status::Read ? "twelve bytes" : "");
  }
}

}  // namespace
