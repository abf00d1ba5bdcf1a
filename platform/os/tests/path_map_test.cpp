/*
 * Tests PathMap. parse reads drive and share entries separated by ';' or a newline. map turns a
 * stored path with backslashes into a local path under the matching entry's folder. It gives
 * nullopt when no entry covers the path or when '..' would climb above the mapped folder.
 */
#include "os/path_map.h"

#include <gtest/gtest.h>

namespace {

TEST(PathMap, MapsDrivesAndSharesToTheirFolders) {
  // Spaces around the drive and folder are trimmed, and the trailing '/' of /srv/c/ is not
  // doubled. 'broken', an entry with no name and 'D:=' with no folder give no mapping, as the D:
  // case shows.
  const os::PathMap map = os::PathMap::parse(
      " C: = /srv/c/ ;\\\\Files\\Scans=/mnt/scans\nbroken;=/nowhere;D:=;e:=/srv/e");
  struct Case {
    const char* stored;
    std::optional<std::string> local;
  } cases[] = {
      {"C:\\docs\\a.tif", "/srv/c/docs/a.tif"},
      {"c:/docs/a.tif", "/srv/c/docs/a.tif"},
      {"C:a.tif", "/srv/c/a.tif"},
      {"E:\\x", "/srv/e/x"},
      {"\\\\files\\scans\\2004\\b.pdf", "/mnt/scans/2004/b.pdf"},
      {"\\\\files\\scans2\\b.pdf", std::nullopt},  // another share of the same server
      {"\\\\other\\scans\\b.pdf", std::nullopt},
      {"D:\\docs\\a.tif", std::nullopt},  // its entry had no folder
      {"Z:\\a.tif", std::nullopt},
      // ".." may go up inside the mapped folder, never above it.
      {"C:\\docs\\..\\a.tif", "/srv/c/docs/../a.tif"},
      {"C:\\..\\..\\etc\\passwd", std::nullopt},
      {"C:\\docs\\..\\..\\c2\\a.tif", std::nullopt},
      {"C:..\\a.tif", std::nullopt},
      {"c:/./../a.tif", std::nullopt},
      {"\\\\files\\scans\\..\\scans2\\b.pdf", std::nullopt},
      {"C:\\a..b\\..c\\d..", "/srv/c/a..b/..c/d.."},  // dots inside a name climb nowhere
      {"p1\\a.tif", "p1/a.tif"},
      {"/srv/docs/a.tif", "/srv/docs/a.tif"},
  };
  // Drive letters, server names and share names match regardless of case, but only as whole names:
  // scans2 is not scans. A path with neither drive nor share only gets its separators turned into
  // '/'.
  for (const Case& c : cases) EXPECT_EQ(map.map(c.stored), c.local) << c.stored;
}

TEST(PathMap, AnEmptyMapReachesNoWindowsRoot) {
  // A default-constructed map has no entries. Every drive path fails, while a relative path is
  // still converted.
  const os::PathMap map;
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.map("C:\\a.tif"), std::nullopt);
  EXPECT_EQ(map.map("a\\b.tif"), "a/b.tif");
}

}  // namespace
