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
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentFilePath(c.base, c.location), c.path) << c.base << " + " << c.location;
}

}  // namespace
