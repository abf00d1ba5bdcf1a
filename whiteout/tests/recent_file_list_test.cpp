// The recent-file list in the editor's profile: what is kept reads back as kept.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include "recent_file_list.h"

namespace {

// A name with a line break cannot stand on a line of the profile: written, "\n" split it into
// a second entry (a file never opened, "/etc/passwd" here) and a "\r" at its end was read
// away. Such a name is not kept; the list and the profile stay as they were.
TEST(RecentFileList, ANameWithALineBreakIsNotKept) {
  QTemporaryDir dir;
  const std::string profile = dir.filePath("cvnwhite.ini").toStdString();
  ASSERT_TRUE(cvnwhite::RecentFileList(4, profile).Add("/srv/docs/a.jpg"));
  for (const std::string name : {"/srv/docs/b.jpg\nFile2=/etc/passwd", "/srv/docs/c.jpg\r", "/srv/docs/d\r\n.jpg"}) {
    SCOPED_TRACE(name);
    cvnwhite::RecentFileList list(4, profile);
    EXPECT_FALSE(list.Add(name));
    EXPECT_EQ(list.files(), std::vector<std::string>{"/srv/docs/a.jpg"});
    EXPECT_EQ(cvnwhite::RecentFileList(4, profile).files(), std::vector<std::string>{"/srv/docs/a.jpg"});
  }
  cvnwhite::RecentFileList list(4, profile);
  ASSERT_TRUE(list.Add("/srv/docs/tab\tand \"quotes\".jpg"));
  EXPECT_EQ(cvnwhite::RecentFileList(4, profile).files(), list.files());
}

// Nor is one read: a line ending "\r\r\n" left a "\r" on the name, which the profile written
// back lost, so that the list read back was another.
TEST(RecentFileList, ANameWithALineBreakIsNotRead) {
  QTemporaryDir dir;
  const std::string profile = dir.filePath("cvnwhite.ini").toStdString();
  std::ofstream(profile, std::ios::binary) << "[Recent File List]\r\nFile1=/srv/docs/a.jpg\r\r\nFile2=/srv/docs/b.jpg\r\n";
  cvnwhite::RecentFileList list(4, profile);
  EXPECT_EQ(list.files(), std::vector<std::string>{"/srv/docs/b.jpg"});
  ASSERT_TRUE(list.Add("/srv/docs/c.jpg"));
  EXPECT_EQ(cvnwhite::RecentFileList(4, profile).files(), list.files());
}

}  // namespace
