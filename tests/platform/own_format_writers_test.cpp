// Photos kept in their own format: PSD, CUR and JPEG 2000 are written in it where an encoder is
// there; formats that are only read are refused with that reason, not a misleading one.
#include "codec_fixtures.h"
#include "platform/Error.h"
#include "platform/ImageCodec.h"
#include "support/TempDir.h"

#include <Magick++.h>
#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

// Largest difference in alpha anywhere and in colour where the picture is at least half opaque:
// what shows. Writers that store premultiplied colour may round it by one there; the colour
// under a (nearly) transparent pixel is not part of the picture.
int visibleDifference(const QImage& got, const QImage& want) {
    if (got.size() != want.size()) return 1000;
    int worst = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const QRgb g = got.pixel(x, y), w = want.pixel(x, y);
            worst = std::max(worst, std::abs(qAlpha(g) - qAlpha(w)));
            if (qAlpha(w) >= 128)
                worst = std::max({worst, std::abs(qRed(g) - qRed(w)) - 1, std::abs(qGreen(g) - qGreen(w)) - 1,
                                  std::abs(qBlue(g) - qBlue(w)) - 1});
        }
    return worst;
}

} // namespace

TEST(OwnFormatWriters, PsdCurAndJpeg2000AreWrittenInTheirOwnFormat) {
    TempDir dir;
    const QImage picture = test::photoLike(24, 16, true);
    const struct {
        const char* name;
        ImageFormat format;
        int tolerance; // JPEG 2000 is written lossy by default
    } cases[] = {{"own.psd", ImageFormat::Psd, 0},
                 {"own.cur", ImageFormat::Cur, 0},
                 {"own.jp2", ImageFormat::Jpeg2000, 8}};
    const bool jpeg2000 = [] {
        try {
            return Magick::CoderInfo("JP2").isWritable();
        } catch (const Magick::Exception&) {
            return false;
        }
    }();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (c.format == ImageFormat::Jpeg2000 && !jpeg2000) {
            try {
                encode(picture, true, {}, path);
                ADD_FAILURE() << "written without an encoder";
            } catch (const Error& e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("can be read but not written")))
                    << e.message().toStdString();
            }
            continue;
        }
        encode(picture, true, {}, path);
        const DecodedImage back = decode(path);
        EXPECT_EQ(back.params.format, c.format);
        EXPECT_TRUE(back.hasAlpha);
        EXPECT_LE(visibleDifference(back.image, picture), c.tolerance);
    }
}

TEST(OwnFormatWriters, FormatsThatAreOnlyReadSaySo) {
    TempDir dir;
    for (const char* name : {"only.pxm", "only.wbmp", "only.crw"}) {
        SCOPED_TRACE(name);
        try {
            encode(test::photoLike(8, 8), false, {}, dir.filePath(QString::fromLatin1(name)));
            ADD_FAILURE() << "written";
        } catch (const Error& e) {
            EXPECT_TRUE(
                e.message().contains(QStringLiteral("can be read but not written; choose an output format")))
                << e.message().toStdString();
        }
    }
}
