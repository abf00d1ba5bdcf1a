/*
 * Checks FindPaintWindow against windows that this process publishes on a fresh desktop folder for
 * each case. Each case lists its windows bottom to top, with the index of the one that should be
 * found. Each case also checks that a process id 100000 above this one finds nothing.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/window_record.h"
#include "edit_picture.h"
#include "test_support.h"

namespace {

struct Shown {
  std::string title;
  bool owned = false;  // an owned pop-up of the window shown before it
};

TEST(FindPaintWindow, TheTopmostUnownedWindowOfTheProcessWithPaintInItsTitle) {
  struct Case {
    const char* name;
    std::vector<Shown> shown;  // bottom to top
    int expected;              // index into shown, -1 for none
  };
  // The title is 1003 characters long and "Paint" starts at index 998. A 999-character read keeps
  // only its "P", so no match is expected.
  const std::string long_title = std::string(995, 'x') + " - Paint";
  const Case cases[] = {
      {"plain", {{"pic.png - Paint"}}, 0},
      {"lower case only", {{"pic.png - paint"}, {"PAINT"}}, -1},
      {"the word inside another", {{"Paintings.png - Viewer"}}, 0},
      {"topmost of two", {{"a.png - Paint"}, {"b.png - Paint"}}, 1},
      {"owned pop-ups are skipped", {{"main - Paint"}, {"Paint colours", true}}, 0},
      {"title read up to 999 characters", {{long_title}}, -1},
      {"none", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    os_test::TempFolder folder;
    // Each case gets its own desktop folder, so the windows of earlier cases are not seen.
    os_test::ScopedEnv desktop_dir("CORVANE_DESKTOP_DIR", folder / "desktop");
    std::vector<std::unique_ptr<desktop::PublishedWindow>> windows;
    for (const Shown& shown : c.shown) {
      // An owned pop-up takes the window published just before it as its owner, so an owned entry
      // needs another entry before it.
      const desktop::WindowHandle owner = shown.owned ? windows.back()->handle() : 0;
      windows.push_back(std::make_unique<desktop::PublishedWindow>(shown.title, owner));
    }
    const auto found = FindPaintWindow(::getpid());
    if (c.expected < 0) {
      EXPECT_FALSE(found.has_value());
    } else {
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(*found, windows[static_cast<std::size_t>(c.expected)]->handle());
    }
    EXPECT_FALSE(FindPaintWindow(::getpid() + 100000).has_value());  // another process's
  }
}

}  // namespace
