#include "document_path.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentFilePath, JoinsInsideTheBaseFolderOnly) {
    struct Case {
        const char* base;
        const char* location;
        std::optional<std::string> path;
    } cases[] = {
        {"/srv/docs", "p1\\a.tif", "/srv/docs/p1/a.tif"},
        {"/srv/docs/", "a.tif", "/srv/docs/a.tif"},
        {"\\\\srv\\docs\\", "a.tif", "//srv/docs/a.tif"},
        {"", "x\\a.tif", "x/a.tif"},
        {"/srv/docs", "", "/srv/docs/"},
        {"", "", std::nullopt},
        {"/srv/docs", "..\\etc\\passwd", std::nullopt},
        {"/srv/docs", "a/../../b", std::nullopt},
        {"/srv/docs", "a/./../b.tif", "/srv/docs/a/./../b.tif"},
        {"/srv/docs", "a/..", "/srv/docs/a/.."},
        {"", "../a.tif", std::nullopt},
        {"/srv/docs", "a..b/c..", "/srv/docs/a..b/c.."},  // dots inside a name climb nowhere
        // A path never begins with "-", so no program it is handed to takes it for an option.
        {"", "-x.tif", "./-x.tif"},
        {"", "--help", "./--help"},
        {"-base", "a.tif", "./-base/a.tif"},
        {"/srv/docs", "-x.tif", "/srv/docs/-x.tif"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentFilePath(c.base, c.location), c.path) << c.base << " + " << c.location;
}

}  // namespace
