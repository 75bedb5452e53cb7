// Marks laid onto a JPEG without encoding it again: blocks the marks leave alone keep their
// coefficients (read back through libjpeg's own coefficient reader), pixels outside the touched
// MCUs decode exactly as the source's, and the touched area shows the marked picture.
#include "codec_fixtures.h"
#include "platform/ImageCodec.h"
#include "platform/JpegBlockEncoder.h"
#include "platform/JpegStamp.h"
#include "platform/Orientation.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

using namespace pellucor;
using namespace pellucor::codec::jpeg;

namespace {

// ---------------------------------------------------------------- libjpeg, directly

struct Jump {
    // Must stay the first member: libjpeg hands back a pointer to this part, and jumpOut casts it
    // to the whole Jump to reach buf.
    jpeg_error_mgr pub;
    std::jmp_buf buf;
};
// libjpeg requires that error_exit does not return, and its default ends the process. Jumping back
// to the setjmp of the calling helper turns an error into an ordinary failed result.
void jumpOut(j_common_ptr c) {
    std::longjmp(reinterpret_cast<Jump*>(c->err)->buf, 1);
}
// A warning (corrupt data, a premature end) is a failure here too.
void jumpOnWarning(j_common_ptr c, int level) {
    // libjpeg passes -1 for a warning and 0 or more for trace messages, which are ignored here.
    if (level < 0) jumpOut(c);
}

struct Fixture {
    const char* name;
    // Sampling factors of the luma component, with chroma at 1 x 1. 2 and 2 therefore mean 4:2:0
    // with MCUs of 16 x 16 pixels, 2 and 1 mean 4:2:2 with 16 x 8, and 1 and 1 mean 4:4:4 with 8 x
    // 8.
    int lumaH, lumaV;
    int restartInterval; // in MCUs; 0 none
    bool progressive;
    bool optimised;
};
// GoogleTest finds this overload through the argument's type and prints the name in messages
// instead of the raw bytes of the struct.
void PrintTo(const Fixture& f, std::ostream* os) {
    *os << f.name;
}

// A minimal EXIF block (big-endian TIFF) with only the Orientation tag.
QByteArray exifWithOrientation(int orientation) {
    // The header takes 8 bytes and points to the directory at offset 8. There follow a count of
    // one entry, the 12-byte entry and a zero offset for "no further directory": 8 + 2 + 12 + 4 =
    // 26 bytes. The value is a 16-bit number, so it fills the first half of its 4-byte field and
    // zeros fill the rest.
    const char block[] = {'M',  'M',  0, 42, 0, 0, 0, 8, 0, 1,
                          0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, char(orientation),
                          0,    0,    0, 0,  0, 0};
    return QByteArray(block, sizeof block);
}

// Encodes straight through libjpeg, which gives a test full control over sampling, restart
// markers, scans and Huffman tables. A libjpeg error gives an empty array.
QByteArray encodeFixture(const QImage& picture, const Fixture& f, int quality = 92,
                         const QByteArray& exif = {}, J_COLOR_SPACE target = JCS_YCbCr) {
    jpeg_compress_struct c;
    Jump err;
    c.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jumpOut;
    // With a null buffer, jpeg_mem_dest allocates the memory itself and leaves it to the caller,
    // so both ways out of this function free it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The jump target has to be in place before the first libjpeg call that can fail. An error
    // without it would jump through an unset buffer.
    if (setjmp(err.buf)) {
        jpeg_destroy_compress(&c);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(picture.width());
    c.image_height = JDIMENSION(picture.height());
    c.input_components = 4;
    // An ARGB32 pixel lies in memory as blue, green, red, alpha on a little-endian machine, which
    // is what BGRX expects. For CMYK the same four bytes pass as ink values; the colours come out
    // meaningless, but the file is a valid CMYK one, and only its kind matters.
    c.in_color_space = target == JCS_CMYK ? JCS_CMYK : JCS_EXT_BGRX;
    // Fills in every parameter from the input colour space, so that has to be set before, and all
    // choices of our own have to follow or they would be overwritten.
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, target);
    jpeg_set_quality(&c, quality, TRUE);
    // Must come after jpeg_set_colorspace, which resets the sampling factors. Greyscale and CMYK
    // keep the defaults it chose.
    if (target == JCS_YCbCr) {
        c.comp_info[0].h_samp_factor = f.lumaH;
        c.comp_info[0].v_samp_factor = f.lumaV;
    }
    c.restart_interval = unsigned(f.restartInterval);
    c.optimize_coding = f.optimised ? TRUE : FALSE;
    if (f.progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    if (!exif.isEmpty()) {
        // The explicit length 6 keeps both zero bytes of the identifier. Extra markers have to be
        // written between jpeg_start_compress and the first scanline, which is why this block
        // stands here.
        const QByteArray app1 = QByteArray("Exif\0\0", 6) + exif;
        jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.constData()),
                          unsigned(app1.size()));
    }
    const QImage rgb = picture.convertToFormat(QImage::Format_ARGB32);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    // Flushes the last data and sets buffer and size to their final values, so the copy below must
    // not be made earlier.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

struct Coefficients {
    bool ok = false;
    bool progressive = false;
    // The largest sampling factors in the frame; an MCU covers 8 * maxH by 8 * maxV pixels.
    int maxH = 1, maxV = 1;
    struct Component {
        int h = 1, v = 1, wide = 0, high = 0;
        std::vector<JCOEF> values; // 64 per block, rows of blocks
    };
    std::vector<Component> components;
    // Blocks are stored row after row. With wide = 13, the block at bx 2, by 1 starts at (1 * 13 +
    // 2) * 64 = 960. The indices are not checked.
    const JCOEF* block(int c, int bx, int by) const {
        const Component& comp = components[size_t(c)];
        return comp.values.data() + (size_t(by) * size_t(comp.wide) + size_t(bx)) * 64;
    }
};

// Reads the quantised DCT coefficients without turning them into pixels, so two files can be
// compared exactly, free of rounding in the decoder. On an error or a warning ok is false and the
// components may be incomplete.
Coefficients readCoefficients(const QByteArray& file) {
    Coefficients out;
    jpeg_decompress_struct d;
    Jump err;
    d.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jumpOut;
    err.pub.emit_message = jumpOnWarning;
    if (setjmp(err.buf)) {
        jpeg_destroy_decompress(&d);
        out.ok = false;
        return out;
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(file.constData()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&d, TRUE);
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&d);
    out.progressive = d.progressive_mode;
    out.maxH = d.max_h_samp_factor;
    out.maxV = d.max_v_samp_factor;
    for (int ci = 0; ci < d.num_components; ++ci) {
        const jpeg_component_info* comp = d.comp_info + ci;
        Coefficients::Component c;
        c.h = comp->h_samp_factor;
        c.v = comp->v_samp_factor;
        // These counts cover the picture itself and leave out the blocks that only pad the last
        // MCU. For 100 x 76 pixels in 4:2:0, luma has 13 x 10 blocks and each chroma component 7 x
        // 5.
        c.wide = int(comp->width_in_blocks);
        c.high = int(comp->height_in_blocks);
        for (int by = 0; by < c.high; ++by) {
            // Gives access to one row of blocks, read only. The pointer is good only until the
            // next access, so the loop below copies the values out.
            JBLOCKARRAY row = (*d.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&d), arrays[ci],
                                                           JDIMENSION(by), 1, FALSE);
            for (int bx = 0; bx < c.wide; ++bx)
                c.values.insert(c.values.end(), row[0][bx], row[0][bx] + 64);
        }
        out.components.push_back(std::move(c));
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    out.ok = true;
    return out;
}

// The stored frame's pixels, chroma upsampled by replication (fancy: libjpeg's smoothing).
QImage decodeStored(const QByteArray& file, bool fancy) {
    jpeg_decompress_struct d;
    Jump err;
    d.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jumpOut;
    err.pub.emit_message = jumpOnWarning;
    QImage image;
    if (setjmp(err.buf)) {
        jpeg_destroy_decompress(&d);
        return {};
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(file.constData()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&d, TRUE);
    // Matches the memory layout of ARGB32 on a little-endian machine and sets alpha to 255, so
    // rows can be decoded straight into the image. The orientation tag is not applied; the pixels
    // stay as stored.
    d.out_color_space = JCS_EXT_BGRA;
    // Smoothing blends chroma across MCU edges, so a changed MCU would alter pixels of its
    // neighbours. With replication each pixel depends on its own MCU alone, which makes exact
    // comparison outside the marks possible.
    d.do_fancy_upsampling = fancy ? TRUE : FALSE;
    jpeg_start_decompress(&d);
    image = QImage(int(d.output_width), int(d.output_height), QImage::Format_ARGB32);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = image.scanLine(int(d.output_scanline));
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return image;
}

// ---------------------------------------------------------------- the marks

// The ordinary rendering: the decoded (upright) photo with a logo-like patch and a text.
QImage withMarks(const QImage& photo, QRect patch) {
    QImage marked = photo.convertToFormat(QImage::Format_ARGB32);
    QPainter p(&marked);
    p.fillRect(patch, QColor(220, 30, 40));
    p.setPen(Qt::white);
    p.drawLine(patch.topLeft(), patch.bottomRight());
    return marked;
}

// Cells of the stored frame where the marked picture differs from the photo.
TouchedCells touchedBetween(const QImage& photo, const QImage& marked, const StoredFrame& frame) {
    // The photo and the marked picture are upright while the cells lie in the stored frame, so
    // each differing pixel is mapped back before it is noted. Taking the cells from the actual
    // difference ties them to what was really painted.
    TouchedCells cells(QSize(frame.width(), frame.height()));
    for (int v = 0; v < photo.height(); ++v)
        for (int u = 0; u < photo.width(); ++u)
            if (photo.pixel(u, v) != marked.pixel(u, v)) {
                int x, y;
                frame.toStored(u, v, x, y);
                cells.markPixel(x, y);
            }
    return cells;
}

// Rounds the pixel down to its MCU and asks about that whole area. For 4:2:0, pixel (37, 21)
// belongs to the MCU at (2, 1), so the area passed is 32, 16 to 48, 32.
bool mcuTouched(const TouchedCells& cells, int maxH, int maxV, int x, int y) {
    const int w = 8 * maxH, h = 8 * maxV;
    const int mx = x / w, my = y / h;
    return cells.anyIn(mx * w, my * h, (mx + 1) * w, (my + 1) * h);
}

struct Stamped {
    QByteArray source;
    QImage photo; // decoded upright, as the ordinary path has it
    QImage marked;
    // In the stored frame, unlike photo and marked, which are upright.
    TouchedCells cells;
    StampResult result;
};

// Runs the whole path once: encode a source, decode it, paint the marks, derive the touched cells
// and stamp. The patch is given in upright coordinates and stored is the size before turning. The
// default 100 x 76 is a multiple of neither 8 nor 16, so the right and bottom MCUs are only partly
// filled.
Stamped stampFixture(const Fixture& f, QRect patch, int orientation = 1, QSize stored = QSize(100, 76)) {
    Stamped s;
    const QByteArray exif = orientation != 1 ? exifWithOrientation(orientation) : QByteArray();
    s.source = encodeFixture(test::photoLike(stored.width(), stored.height()), f, 92, exif);
    s.photo = decodeData(s.source, QStringLiteral("source.jpg")).image;
    s.marked = withMarks(s.photo, patch);
    const StoredFrame frame(stored.width(), stored.height(), orientation);
    s.cells = touchedBetween(s.photo, s.marked, frame);
    StampInput input;
    input.source = s.source;
    input.marked = s.marked;
    input.orientation = orientation;
    input.touched = s.cells;
    s.result = stampJpeg(input);
    return s;
}

// Every block whose pixels no mark touches has the source's coefficients; returns how many
// touched blocks changed (so a test sees that the marks arrived at all).
int checkCoefficients(const Stamped& s) {
    const Coefficients before = readCoefficients(s.source), after = readCoefficients(s.result.bytes);
    EXPECT_TRUE(before.ok && after.ok);
    // Stops before the loops could index components that are not there. The 0 returned also fails
    // the callers, which expect a count above zero.
    if (!before.ok || !after.ok || before.components.size() != after.components.size()) return 0;
    int changed = 0, kept = 0;
    for (size_t c = 0; c < before.components.size(); ++c) {
        const auto& comp = before.components[c];
        // How many pixels one sample of this component spans. For chroma in 4:2:0 it is 2 / 1 = 2
        // each way, so one 8 x 8 block covers 16 x 16 pixels.
        const int fx = before.maxH / comp.h, fy = before.maxV / comp.v;
        for (int by = 0; by < comp.high; ++by)
            for (int bx = 0; bx < comp.wide; ++bx) {
                const bool same = std::equal(before.block(int(c), bx, by), before.block(int(c), bx, by) + 64,
                                             after.block(int(c), bx, by));
                // Asks per block, not per MCU, which is the stricter rule: in 4:2:0 a luma block
                // that no mark meets must keep its coefficients even when another block of the
                // same MCU is changed.
                if (s.cells.anyIn(bx * 8 * fx, by * 8 * fy, (bx + 1) * 8 * fx, (by + 1) * 8 * fy)) {
                    changed += same ? 0 : 1;
                } else {
                    EXPECT_TRUE(same) << "component " << c << " block " << bx << "," << by;
                    ++kept;
                }
            }
    }
    // Without this the test would pass with nothing compared if the marks covered the whole
    // picture.
    EXPECT_GT(kept, 0);
    return changed;
}

// Pixels outside the touched MCUs decode exactly as the source's (libjpeg without smoothing
// across MCUs); inside, the output is as close to the marked picture as the ordinary path's
// encoding of it with the source's settings (mean difference).
void checkPixels(const Stamped& s, const Fixture& f, int orientation = 1) {
    const Coefficients layout = readCoefficients(s.source);
    const QImage before = decodeStored(s.source, false), after = decodeStored(s.result.bytes, false);
    ASSERT_EQ(before.size(), after.size());
    const StoredFrame frame(before.width(), before.height(), orientation);
    // The marked picture turned back into the stored frame, so that all the pictures compared
    // below share one set of coordinates.
    QImage markedStored(before.size(), QImage::Format_ARGB32);
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            int u, v;
            frame.toUpright(x, y, u, v);
            markedStored.setPixel(x, y, s.marked.pixel(u, v));
        }
    // The yardstick: the marked picture encoded as a whole with the same settings and quality as
    // the source.
    const QImage ordinary = decodeStored(encodeFixture(markedStored, f, 92), true);
    const QImage stamped = decodeStored(s.result.bytes, true);
    long long ours = 0, theirs = 0, count = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            if (!mcuTouched(s.cells, layout.maxH, layout.maxV, x, y)) {
                // Equality is required here, and ASSERT ends the function at the first difference
                // instead of reporting thousands of pixels.
                ASSERT_EQ(before.pixel(x, y), after.pixel(x, y)) << x << "," << y;
                continue;
            }
            const QRgb want = markedStored.pixel(x, y);
            auto distance = [want](QRgb got) {
                return std::abs(qRed(want) - qRed(got)) + std::abs(qGreen(want) - qGreen(got)) +
                       std::abs(qBlue(want) - qBlue(got));
            };
            ours += distance(stamped.pixel(x, y));
            theirs += distance(ordinary.pixel(x, y));
            // Three channels per pixel, which makes the means below errors per channel.
            count += 3;
        }
    ASSERT_GT(count, 0);
    const double oursMean = double(ours) / double(count), theirsMean = double(theirs) / double(count);
    // Allows a quarter more error than the full encoding plus half a step. If that one has a mean
    // of 2.0, the stamped file must stay below 3.0; the fixed part keeps the limit workable when
    // the means are close to zero.
    EXPECT_LT(oursMean, theirsMean * 1.25 + 0.5) << "ordinary path " << theirsMean;
}

// ---------------------------------------------------------------- the cases

const QRect kPatch(37, 21, 20, 13);

class StampLayouts : public ::testing::TestWithParam<Fixture> {};

TEST_P(StampLayouts, UntouchedBlocksKeepTheirCoefficientsAndPixels) {
    const Fixture f = GetParam();
    const Stamped s = stampFixture(f, kPatch);
    ASSERT_TRUE(s.result.refusal.isEmpty()) << s.result.refusal.toStdString();
    ASSERT_FALSE(s.result.bytes.isEmpty());
    // A progressive file spreads each block over several scans, so there is no single run of
    // entropy-coded data to copy around the marks, and the coefficient route is expected for it.
    EXPECT_EQ(s.result.route, f.progressive ? StampRoute::Coefficients : StampRoute::CopiedEntropyData);
    EXPECT_GT(s.result.touchedMcus, 0);
    // In 4:2:0 the patch covers x 37 to 56 and y 21 to 33, which meets MCU columns 2 and 3 and
    // rows 1 and 2: 4 of 7 x 5 = 35. Reaching half would mean that far more than the marks was
    // encoded anew.
    EXPECT_LT(s.result.touchedMcus, s.result.mcus / 2);
    EXPECT_GT(checkCoefficients(s), 0);
    checkPixels(s, f);
    EXPECT_EQ(readCoefficients(s.result.bytes).progressive, f.progressive);
}

// The batch lays the marks on a photo decoded only under them: those MCUs decode exactly as in
// the whole file (edges of the photo, every sampling, restart markers, progressive), whether a
// few are decoded region by region or most of them by decoding the file.
TEST_P(StampLayouts, TouchedMcusDecodeAsTheWholeFileDoes) {
    const Fixture f = GetParam();
    // Neither side is a multiple of 8, so the last column and row of MCUs are partial for every
    // sampling used here.
    const QSize stored(203, 141);
    // Its alpha is 0x12, while photos decoded from JPEG have 255, so no decoded pixel can be
    // mistaken for one left alone.
    constexpr QRgb kUntouched = 0x12345678u;
    for (int orientation : {1, 6}) {
        const QByteArray exif = orientation != 1 ? exifWithOrientation(orientation) : QByteArray();
        const QByteArray source =
            encodeFixture(test::photoLike(stored.width(), stored.height()), f, 92, exif);
        const QImage whole = decodeData(source, QStringLiteral("source.jpg")).image; // upright
        const StoredFrame frame(stored.width(), stored.height(), orientation);
        const Coefficients layout = readCoefficients(source);
        for (bool most : {false, true}) {
            TouchedCells cells(stored);
            // The corners and edges of the photo, where the MCUs are partial, and one point in the
            // middle.
            for (QPoint p : {QPoint(0, 0), QPoint(202, 140), QPoint(100, 70), QPoint(202, 3), QPoint(5, 140)})
                cells.markPixel(p.x(), p.y());
            // One pixel in every 8 x 8 cell of the top 120 rows is enough to touch all the MCUs
            // there, whatever the sampling.
            if (most)
                for (int y = 0; y < 120; y += 8)
                    for (int x = 0; x < stored.width(); x += 8)
                        cells.markPixel(x, y);
            JpegStamper stamper(source);
            ASSERT_TRUE(stamper.plan(cells)) << stamper.refusal().toStdString();
            // Upright like whole, so for orientation 6 it is 141 wide and 203 high while the cells
            // stay in the stored frame.
            QImage target(whole.size(), QImage::Format_ARGB32);
            target.fill(kUntouched);
            // Needs the plan made just before. The stride is counted in pixels, not bytes, hence
            // the division by 4.
            ASSERT_TRUE(stamper.decodeTouched(reinterpret_cast<QRgb*>(target.bits()),
                                              target.bytesPerLine() / 4, frame))
                << stamper.refusal().toStdString();
            int compared = 0;
            for (int y = 0; y < stored.height(); ++y)
                for (int x = 0; x < stored.width(); ++x) {
                    int u, v;
                    frame.toUpright(x, y, u, v);
                    if (mcuTouched(cells, layout.maxH, layout.maxV, x, y)) {
                        ASSERT_EQ(target.pixel(u, v), whole.pixel(u, v))
                            << f.name << " orientation " << orientation << " most " << most << " at " << x
                            << "," << y;
                        ++compared;
                    } else if (target.pixel(u, v) != kUntouched) {
                        // The whole file may be decoded straight into the picture.
                        ASSERT_EQ(target.pixel(u, v), whole.pixel(u, v));
                    }
                }
            // Guards against comparing next to nothing. With 8 x 8 MCUs the five points give 64 +
            // 15 + 64 + 24 + 40 = 207 pixels, just above 150; the dense case covers at least 203 *
            // 120 = 24360 against a limit of 20300.
            EXPECT_GT(compared, most ? stored.width() * 100 : 150);
        }
    }
}

// The values are name, luma factors, restart interval, progressive and optimised. The lambda makes
// the name part of the test name, so it has to be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Sources, StampLayouts,
                         ::testing::Values(Fixture{"s420", 2, 2, 0, false, false},
                                           Fixture{"s444", 1, 1, 0, false, false},
                                           Fixture{"s422", 2, 1, 0, false, false},
                                           Fixture{"restart420", 2, 2, 3, false, false},
                                           Fixture{"restart444", 1, 1, 5, false, false},
                                           Fixture{"progressive420", 2, 2, 0, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegStamp, WithoutMarksTheEntropyCodedDataIsCopiedWhole) {
    const Fixture f{"plain", 2, 2, 4, false, false};
    const QByteArray source = encodeFixture(test::photoLike(64, 48), f);
    StampInput input;
    input.source = source;
    input.marked = decodeData(source, QStringLiteral("a.jpg")).image;
    input.touched = TouchedCells(QSize(64, 48));
    const StampResult r = stampJpeg(input);
    ASSERT_TRUE(r.refusal.isEmpty());
    EXPECT_EQ(r.touchedMcus, 0);
    // Same bytes from the frame header on.
    const qsizetype from = source.indexOf("\xFF\xC0");
    // 0xFFC0 starts the frame header of a baseline file. Markers in front of it may be written
    // differently and are not compared; the restart interval of 4 puts restart markers into the
    // data that is.
    EXPECT_EQ(r.bytes.mid(r.bytes.indexOf("\xFF\xC0")), source.mid(from));
}

TEST(JpegStamp, TablesThatLackTheMarksCodesAreMadeAnew) {
    // A flat grey photo with optimised tables has hardly any AC codes; a sharp red patch needs many.
    QImage flat(96, 64, QImage::Format_ARGB32);
    flat.fill(qRgb(128, 128, 128));
    // With optimised tables libjpeg gives codes only to the symbols that occur in the picture. The
    // source's tables thus cannot express the patch, and the route expected below is the one with
    // new tables.
    const Fixture f{"optimised", 2, 2, 0, false, true};
    Stamped s;
    s.source = encodeFixture(flat, f);
    s.photo = decodeData(s.source, QStringLiteral("a.jpg")).image;
    s.marked = withMarks(s.photo, QRect(20, 20, 17, 11));
    s.cells = touchedBetween(s.photo, s.marked, StoredFrame(96, 64, 1));
    StampInput input{s.source, s.marked, 1, s.cells, std::nullopt, 0};
    s.result = stampJpeg(input);
    ASSERT_TRUE(s.result.refusal.isEmpty()) << s.result.refusal.toStdString();
    EXPECT_EQ(s.result.route, StampRoute::NewHuffmanTables);
    EXPECT_GT(checkCoefficients(s), 0);
    checkPixels(s, f);
}

TEST(JpegStamp, SidewaysPhotoKeepsItsOrientationAndShowsTheMarkUpright) {
    const Fixture f{"turned", 2, 2, 0, false, false};
    // Stored 76 x 100, shown 100 x 76 after a quarter turn clockwise.
    const Stamped s = stampFixture(f, kPatch, 6, QSize(76, 100));
    ASSERT_TRUE(s.result.refusal.isEmpty()) << s.result.refusal.toStdString();
    EXPECT_EQ(probeData(s.result.bytes, QStringLiteral("out.jpg")).orientation, 6);
    EXPECT_GT(checkCoefficients(s), 0);
    checkPixels(s, f, 6);
    // Read the ordinary way (turned upright), the patch sits where it was drawn.
    const QImage shown = decodeData(s.result.bytes, QStringLiteral("out.jpg")).image;
    ASSERT_EQ(shown.size(), s.marked.size());
    // Three pixels in from the lower left corner of the patch, at (40, 30), which keeps clear of
    // the white line from the upper left to the lower right. The limits leave room for JPEG loss
    // around the painted 220, 30, 40.
    const QRgb centre = shown.pixel(kPatch.left() + 3, kPatch.bottom() - 3);
    EXPECT_GT(qRed(centre), 180);
    EXPECT_LT(qGreen(centre), 80);
}

TEST(JpegStamp, StoredFrameMapsAsTheUprightTurnDoes) {
    // Every pixel gets a colour of its own, and the sides differ in length, so a mirrored, turned
    // or swapped mapping cannot match by accident.
    QImage stored(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            stored.setPixel(x, y, qRgb(x * 40, y * 80, 7));
    for (int o = 1; o <= 8; ++o) {
        const QImage up = codec::upright(stored, o);
        const StoredFrame frame(5, 3, o);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                int u, v, bx, by;
                frame.toUpright(x, y, u, v);
                ASSERT_EQ(up.pixel(u, v), stored.pixel(x, y)) << "orientation " << o;
                // Mapping back must return the starting point, which shows that the two directions
                // are inverse to each other for every orientation.
                frame.toStored(u, v, bx, by);
                ASSERT_EQ(QPoint(bx, by), QPoint(x, y)) << "orientation " << o;
            }
    }
}

TEST(JpegStamp, RefusesWhatItCannotKeepAndSaysWhy) {
    const QImage photo = test::photoLike(40, 32);
    const Fixture f{"any", 2, 2, 0, false, false};
    QByteArray damaged = encodeFixture(photo, f);
    // Cuts off the end marker and the last of the scan data while the headers stay intact, so the
    // damage shows only when the data itself is read.
    damaged.truncate(damaged.size() - 40);
    const struct {
        const char* what;
        QByteArray file;
        const char* reason;
    } cases[] = {
        {"greyscale", encodeFixture(photo, f, 92, {}, JCS_GRAYSCALE), "they are greyscale"},
        {"cmyk", encodeFixture(photo, f, 92, {}, JCS_CMYK), "they are CMYK"},
        {"damaged", damaged, "their JPEG data is damaged"},
        {"png", encodeToBytes(photo, false, {}, ImageFormat::Png), "they are not JPEG files"},
    };
    for (const auto& c : cases) {
        StampInput input;
        input.source = c.file;
        input.marked = photo;
        input.touched = TouchedCells(QSize(40, 32));
        // One touched pixel gives the stamper something to change, so the refusal is tested on a
        // request with real work in it.
        input.touched.markPixel(3, 3);
        const StampResult r = stampJpeg(input);
        EXPECT_TRUE(r.bytes.isEmpty()) << c.what;
        // Only the start of the text is compared, so the reason may go on with details after it.
        EXPECT_TRUE(r.refusal.startsWith(QLatin1String(c.reason)))
            << c.what << ": " << r.refusal.toStdString();
    }
}

TEST(JpegStamp, MetadataFollowsTheOrdinaryWriter) {
    const Fixture f{"meta", 2, 2, 0, false, false};
    const QByteArray source = encodeFixture(test::photoLike(48, 32), f, 92, exifWithOrientation(1));
    StampInput input;
    input.source = source;
    input.marked = decodeData(source, QStringLiteral("a.jpg")).image;
    input.touched = TouchedCells(QSize(48, 32));
    // Differs from the orientation 1 in the source, so the value read back tells which of the two
    // blocks was written.
    input.exif = exifWithOrientation(3);
    input.newDpi = 300;
    const StampResult r = stampJpeg(input);
    ASSERT_TRUE(r.refusal.isEmpty());
    const ImageInfo info = probeData(r.bytes, QStringLiteral("out.jpg"));
    EXPECT_EQ(info.orientation, 3); // the caller's block replaced the source's
    EXPECT_EQ(qRound(info.dpiX), 300);
    // A second block would mean that the new one was added beside the source's instead of
    // replacing it.
    EXPECT_EQ(r.bytes.count(QByteArray("Exif\0\0", 6)), 1);
}

} // namespace

// A crop whose corner lies on an MCU boundary keeps the blocks it cuts out, coefficients and all;
// one off the grid is refused with the reason.
TEST(JpegStamp, ACropOnMcuBoundariesKeepsTheBlocksItCutsOut) {
    for (const Fixture& f :
         {Fixture{"s420", 2, 2, 3, false, false}, Fixture{"s444", 1, 1, 0, false, false}}) {
        const QByteArray source = encodeFixture(test::photoLike(203, 141), f);
        // The corner is a multiple of 16 both ways and so fits the MCU grid of both fixtures. The
        // size is not, so the crop ends inside an MCU, and it ends inside the photo too.
        const QRect crop(32, 16, 150, 101);
        JpegStamper stamper(source);
        ASSERT_TRUE(stamper.setCrop(crop)) << stamper.refusal().toStdString();
        // From here on sizes, cells and pixels are all relative to the crop, not to the photo.
        ASSERT_EQ(stamper.storedSize(), crop.size());
        const QRect patch(40, 30, 20, 15); // in the crop
        TouchedCells cells(crop.size());
        for (int y = patch.top(); y <= patch.bottom(); ++y)
            for (int x = patch.left(); x <= patch.right(); ++x)
                cells.markPixel(x, y);
        // The order is fixed: the crop defines the frame that the cells refer to, the plan decides
        // which MCUs are decoded, and write uses what both have set up.
        ASSERT_TRUE(stamper.plan(cells));
        QImage marked(crop.size(), QImage::Format_ARGB32);
        // Black wherever nothing gets decoded. It must not reach the output, as the blocks without
        // marks are checked below against the source's coefficients.
        marked.fill(0xFF000000u);
        ASSERT_TRUE(stamper.decodeTouched(reinterpret_cast<QRgb*>(marked.bits()), marked.bytesPerLine() / 4,
                                          StoredFrame(crop.width(), crop.height(), 1)));
        // The temporary painter is destroyed at the end of this statement, so painting is finished
        // before the picture is handed on.
        QPainter(&marked).fillRect(patch, QColor(220, 30, 40));
        StampInput input;
        // Source and touched cells are left out of the input because the stamper already got them,
        // through its constructor and plan.
        input.marked = marked;
        const StampResult result = stamper.write(input);
        ASSERT_TRUE(result.refusal.isEmpty()) << result.refusal.toStdString();
        EXPECT_EQ(probeData(result.bytes, QStringLiteral("out.jpg")).width, crop.width());
        EXPECT_EQ(probeData(result.bytes, QStringLiteral("out.jpg")).height, crop.height());
        const Coefficients before = readCoefficients(source), after = readCoefficients(result.bytes);
        ASSERT_TRUE(after.ok);
        int kept = 0, changed = 0;
        for (size_t c = 0; c < after.components.size(); ++c) {
            const auto& comp = after.components[c];
            const int fx = after.maxH / comp.h, fy = after.maxV / comp.v;
            // Where the crop starts, in blocks of this component. For 4:2:0 luma that is 32 / 8 =
            // 4 and 16 / 8 = 2, for chroma 32 / 16 = 2 and 16 / 16 = 1. The divisions leave no
            // remainder because the corner lies on an MCU boundary.
            const int offX = crop.left() / (8 * fx), offY = crop.top() / (8 * fy);
            for (int by = 0; by < comp.high; ++by)
                for (int bx = 0; bx < comp.wide; ++bx) {
                    const bool same =
                        std::equal(after.block(int(c), bx, by), after.block(int(c), bx, by) + 64,
                                   before.block(int(c), bx + offX, by + offY));
                    if (cells.anyIn(bx * 8 * fx, by * 8 * fy, (bx + 1) * 8 * fx, (by + 1) * 8 * fy)) {
                        changed += same ? 0 : 1;
                        continue;
                    }
                    EXPECT_TRUE(same) << f.name << " component " << c << " block " << bx << "," << by;
                    ++kept;
                }
        }
        EXPECT_GT(kept, 100);
        EXPECT_GT(changed, 0);
        // Where the mark is, the output shows it.
        const QImage out = decodeData(result.bytes, QStringLiteral("out.jpg")).image;
        // No line is drawn across this patch, so its centre shows the plain fill colour.
        const QRgb red = out.pixel(patch.center());
        EXPECT_GT(qRed(red), 180) << f.name;
        EXPECT_LT(qGreen(red), 80) << f.name;

        JpegStamper off(source);
        // A left edge of 4 lies off the grid even for 8 x 8 MCUs, so both fixtures must refuse it,
        // each naming its own block size.
        EXPECT_FALSE(off.setCrop(QRect(4, 0, 100, 100)));
        EXPECT_EQ(off.refusal(), f.lumaH == 2 ? "the design crops them off the photo's 16 x 16 pixel blocks"
                                              : "the design crops them off the photo's 8 x 8 pixel blocks");
    }
}
