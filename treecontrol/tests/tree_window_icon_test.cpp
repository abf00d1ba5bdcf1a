// Node images: the three built-in pictures, the kinds' defaults, file-type icons loaded once per
// key, picture files read at 16 x 16 with black as the mask (retried while they fail), and
// stored Windows paths read through the path map.
#include "tree_window_fixture.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using tree_window_test::TreeWindowTest;

using TreeWindowIcons = TreeWindowTest;

TEST_F(TreeWindowIcons, TheTreeShowsItsOwnThreePictures) {
    const ui::ImageList& images = Tree().Images();
    EXPECT_EQ(Tree().GetImageList(), &images);
    ASSERT_EQ(images.GetImageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QImage picture = images.GetIcon(i).image();
        EXPECT_EQ(picture.size(), QSize(16, 16));
        EXPECT_EQ(qAlpha(picture.pixel(0, 15)), 0) << "the black ground is the mask";
        EXPECT_GT(qAlpha(picture.pixel(8, 8)), 0);
    }
    EXPECT_NE(images.GetIcon(0).image(), images.GetIcon(2).image());
}

TEST_F(TreeWindowIcons, EmptyKeysGiveTheKindsDefault) {
    struct Case {
        int kind;
        int image;
    };
    for (const Case c : {Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{4, 2}, Case{5, 0}, Case{6, 0}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Tree().GetIconIndex(c.kind, ""), c.image);
    }
    EXPECT_EQ(Tree().Images().GetImageCount(), 3);
}

TEST_F(TreeWindowIcons, AFileTypeIconIsLoadedOncePerKey) {
    const int pdf = Tree().GetIconIndex(4, "*.pdf");
    EXPECT_EQ(pdf, 3);
    EXPECT_EQ(Tree().GetIconIndex(4, "*.pdf"), pdf);
    EXPECT_EQ(Tree().GetIconIndex(3, "*.pdf"), pdf);  // the key decides, not the kind
    EXPECT_EQ(Tree().Images().GetImageCount(), 4);
    // Keys are compared exactly.
    EXPECT_EQ(Tree().GetIconIndex(4, "*.PDF"), 4);
    EXPECT_EQ(Tree().GetIconIndex(4, "*.tif"), 5);
    EXPECT_EQ(Tree().Images().GetImageCount(), 6);
    // A new fill keeps what is cached.
    ClearTree();
    EXPECT_EQ(Tree().GetIconIndex(4, "*.tif"), 5);
}

TEST_F(TreeWindowIcons, APictureFileIsReadAtSixteenWithBlackAsMask) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("type.bmp").toStdString();

    // Not there yet: the default, and nothing is kept, so the next call tries again.
    EXPECT_EQ(Tree().GetIconIndex(3, path), 1);
    EXPECT_EQ(Tree().GetIconIndex(2, path), 0);
    EXPECT_EQ(Tree().Images().GetImageCount(), 3);

    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(QColor(200, 0, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) picture.setPixel(x, y, qRgb(0, 0, 0));  // the top-left quarter
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));

    const int image = Tree().GetIconIndex(3, path);
    EXPECT_EQ(image, 3);
    const QImage loaded = Tree().Images().GetIcon(image).image();
    ASSERT_EQ(loaded.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(loaded.pixel(2, 2)), 0);
    EXPECT_EQ(QColor(loaded.pixel(13, 13)), QColor(200, 0, 0));
    EXPECT_EQ(Tree().GetIconIndex(3, path), image);

    // A file that holds no picture is no picture.
    const std::string junk = dir.filePath("junk.bmp").toStdString();
    std::FILE* f = std::fopen(junk.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
    EXPECT_EQ(Tree().GetIconIndex(3, junk), 1);
    EXPECT_EQ(Tree().Images().GetImageCount(), 4);
}

TEST_F(TreeWindowIcons, StoredWindowsPathsAreReadThroughThePathMap) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("icons"));
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 200));
    ASSERT_TRUE(picture.save(dir.filePath("icons/cab.bmp"), "BMP"));
    Control().SetPathMap(os::PathMap::parse("C:=" + dir.path().toStdString()));

    struct Case {
        std::string stored;
        bool loaded;
    };
    // The same picture reached by climbing out of the mapped folder and back in is not read.
    const std::string climbing = "c:\\..\\" + QDir(dir.path()).dirName().toStdString() + "\\icons\\cab.bmp";
    for (const Case& c : {Case{"c:\\icons\\cab.bmp", true}, Case{"D:\\icons\\cab.bmp", false},
                          Case{"\\\\files\\icons\\cab.bmp", false}, Case{climbing, false}}) {
        SCOPED_TRACE(c.stored);
        const int image = Tree().GetIconIndex(1, c.stored);
        if (c.loaded) {
            ASSERT_GE(image, 3);
            EXPECT_EQ(QColor(Tree().Images().GetIcon(image).image().pixel(8, 8)), QColor(0, 0, 200));
        } else {
            EXPECT_EQ(image, 0);
        }
    }
}

}  // namespace
