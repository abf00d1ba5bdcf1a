// A named pipe given where a page file belongs: the imaging layer opens only regular files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "imaging/image.h"
#include "test_pages.h"

namespace {

using imaging::Image;
using namespace testpages;

// A named pipe in place of a page is refused at once, never opened for reading (which would
// wait for a writer for ever).
TEST(LoadNamedPipe, IsRefusedWithoutWaiting) {
  TempFolder folder;
  const std::string path = folder.file("page.tif");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  auto pending = std::async(std::launch::async, [&] { return Image::load(path); });
  const bool waited = pending.wait_for(std::chrono::seconds(20)) == std::future_status::timeout;
  if (waited) {
    // A writer that comes and goes lets a reader waiting on the pipe go on.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  const imaging::LoadResult loaded = pending.get();
  EXPECT_FALSE(waited) << "the load waited on the pipe";
  EXPECT_FALSE(loaded);
  EXPECT_NE(loaded.error.find("not a regular file"), std::string::npos) << loaded.error;
}

}  // namespace
