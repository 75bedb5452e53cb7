/*
 * Runs WatermarkLibrary on temporary folders of small pictures and junk files. DrawWatermark scans
 * a folder, reports progress through an optional callback and fills entries() with a thumbnail and
 * a mask per readable picture. The static helpers loadingText and libraryFiles are also checked on
 * their own.
 */
#include "shell/WatermarkLibrary.h"
#include "support/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

// Saves an opaque reddish picture in the format its extension names. With transparentLeft the
// columns below width / 2 get alpha 0, which for a width of 300 means x from 0 to 149.
void writePicture(const TempDir& dir, const QString& name, QSize size, bool transparentLeft = false) {
    QImage img(size, QImage::Format_ARGB32);
    img.fill(qRgba(200, 40, 40, 255));
    if (transparentLeft)
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width() / 2; ++x)
                img.setPixel(x, y, qRgba(0, 0, 0, 0));
    ASSERT_TRUE(img.save(dir.filePath(name)));
}

} // namespace

// The percentage counts the pictures done before the current one: 0/4, 1/4, 2/4, 3/4. The callback
// therefore never reports 100.
TEST(WatermarkLibrary, FourFilesShowZeroToSeventyFivePercent) {
    TempDir dir;
    for (const char* n : {"a.png", "b.png", "c.png", "d.png"})
        writePicture(dir, n, {30, 20});
    std::vector<QString> texts;
    WatermarkLibrary lib;
    lib.DrawWatermark(dir.path(), [&](int, int count, const QString& text) {
        EXPECT_EQ(count, 4);
        texts.push_back(text);
    });
    EXPECT_EQ(texts, (std::vector<QString>{"Loading... 0% Completed.", "Loading... 25% Completed.",
                                           "Loading... 50% Completed.", "Loading... 75% Completed."}));
    EXPECT_EQ(lib.entries().size(), 4u);
}

// The two halves tell the rounding rules apart: 12.5 goes down to 12 and 37.5 up to 38, where
// rounding halves up would give 13.
TEST(WatermarkLibrary, PercentRoundsHalvesToEven) {
    EXPECT_EQ(WatermarkLibrary::loadingText(1, 8), "Loading... 12% Completed."); // 12.5
    EXPECT_EQ(WatermarkLibrary::loadingText(3, 8), "Loading... 38% Completed."); // 37.5
    EXPECT_EQ(WatermarkLibrary::loadingText(1, 3), "Loading... 33% Completed.");
}

TEST(WatermarkLibrary, ThumbnailsKeepTheirAspectWithTheLongerSide62) {
    TempDir dir;
    writePicture(dir, "wide.png", {300, 100}, true);
    writePicture(dir, "tall.png", {100, 300});
    dir.write("broken.png", "not a picture");
    dir.write("notes.txt", "text");
    WatermarkLibrary lib;
    lib.DrawWatermark(dir.path());
    ASSERT_EQ(lib.entries().size(), 2u) << "the unreadable file and the text file are left out";
    for (const WatermarkEntry& e : lib.entries()) {
        EXPECT_EQ(e.thumbnail.format(), QImage::Format_RGB888);
        if (e.path.endsWith("wide.png")) {
            // 100 × 62 / 300 = 20.67, rounded to 21.
            EXPECT_EQ(e.thumbnail.size(), QSize(62, 21));
            // Columns 2 and 59 lie near the outer edges of the 62, well away from the middle,
            // where scaling may blend the two halves.
            EXPECT_EQ(qRed(e.mask.pixel(2, 10)), 0) << "transparent half: black mask";
            EXPECT_EQ(qRed(e.mask.pixel(59, 10)), 255);
        } else {
            EXPECT_EQ(e.thumbnail.size(), QSize(21, 62));
            EXPECT_EQ(qRed(e.mask.pixel(10, 30)), 255) << "no alpha: white mask";
        }
    }
}

// libraryFiles selects by extension in any letter case and does not decode: these files hold only
// an "x".
TEST(WatermarkLibrary, RawAndUpperCaseExtensionsAreLibraryFiles) {
    TempDir dir;
    dir.write("a.RAW", "x");
    dir.write("b.Png", "x");
    dir.write("c.jp", "x");
    dir.write("d", "x");
    QStringList names;
    for (const QString& f : WatermarkLibrary::libraryFiles(dir.path()))
        names << f.section('/', -1);
    names.sort();
    EXPECT_EQ(names, QStringList({"a.RAW", "b.Png"}));
}
