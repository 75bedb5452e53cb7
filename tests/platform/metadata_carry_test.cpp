// What a photographer's JPEG carries besides pixels survives a decode and a JPEG write: maker
// notes (of newer headers too), IPTC captions and copyright with every other Photoshop resource,
// XMP of any size; a block too large for a JPEG costs only itself.
#include "codec_fixtures.h"
#include "platform/CodecWarnings.h"
#include "platform/ExifEncoding.h"
#include "platform/ImageCodec.h"
#include "support/TempDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

std::unique_ptr<Exiv2::Image> readBack(const QString& path) {
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    image->readMetadata();
    return std::unique_ptr<Exiv2::Image>(image.release());
}

std::string exifValue(Exiv2::Image& image, const char* key) {
    const auto it = image.exifData().findKey(Exiv2::ExifKey(key));
    return it == image.exifData().end() ? std::string() : it->toString();
}

std::string iptcValue(Exiv2::Image& image, const char* key) {
    const auto it = image.iptcData().findKey(Exiv2::IptcKey(key));
    return it == image.iptcData().end() ? std::string() : it->toString();
}

// Captures codec warnings for the life of the guard.
struct Warnings {
    QStringList lines;
    CodecWarningHandler previous;
    Warnings() {
        previous = setCodecWarningHandler([this](const QString& line) { lines << line; });
    }
    ~Warnings() { setCodecWarningHandler(previous); }
};

} // namespace

TEST(MetadataCarry, MakerNoteAndIptcSurviveAJpegWrite) {
    TempDir dir;
    const QString source = dir.filePath("camera.jpg");
    encode(test::photoLike(320, 240), false, {}, source);
    {
        // A camera's file: EXIF with an Olympus maker note, IPTC caption and copyright.
        auto image = Exiv2::ImageFactory::open(source.toStdString());
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "OLYMPUS IMAGING CORP.";
        exif["Exif.Image.Model"] = "E-M5";
        exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
        exif["Exif.Olympus.Quality"] = uint16_t(2);
        exif["Exif.Olympus.Macro"] = uint16_t(1);
        image->setExifData(exif);
        Exiv2::IptcData iptc;
        iptc["Iptc.Application2.Caption"] = "Harbour at dawn";
        iptc["Iptc.Application2.Copyright"] = "(c) A. Photographer";
        image->setIptcData(iptc);
        image->writeMetadata();
    }
    {
        auto fixture = readBack(source);
        ASSERT_EQ(exifValue(*fixture, "Exif.Olympus.Macro"), "1"); // the fixture does hold a maker note
        ASSERT_EQ(iptcValue(*fixture, "Iptc.Application2.Caption"), "Harbour at dawn");
    }

    const DecodedImage decoded = decode(source);
    EXPECT_FALSE(decoded.params.iptc.isEmpty());
    const QString out = dir.filePath("out.jpg");
    EncodeOptions options; // as the batch writes JPEG: a fresh EXIF thumbnail in the block
    options.jpegExifThumbnail = true;
    encode(decoded.image, false, decoded.params, out, options);

    auto written = readBack(out);
    EXPECT_EQ(exifValue(*written, "Exif.Image.Model"), "E-M5");
    EXPECT_EQ(exifValue(*written, "Exif.Olympus.Quality"), "2");
    EXPECT_EQ(exifValue(*written, "Exif.Olympus.Macro"), "1");
    EXPECT_EQ(exifValue(*written, "Exif.Photo.ExposureTime"), "1/250");
    EXPECT_EQ(iptcValue(*written, "Iptc.Application2.Caption"), "Harbour at dawn");
    EXPECT_EQ(iptcValue(*written, "Iptc.Application2.Copyright"), "(c) A. Photographer");
    EXPECT_FALSE(Exiv2::ExifThumb(written->exifData()).copy().size_ == 0);
}

TEST(MetadataCarry, BlockTooLargeForAJpegSegmentIsLeftOutWithAWarning) {
    TempDir dir;
    EncodingParams params;
    params.xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">" + QByteArray(80000, ' ') + "</x:xmpmeta>";
    params.iptc = QByteArray("\x1C\x02\x00\x00\x02\x00\x04", 7); // record version 4
    params.icc = QByteArray();                                   // nothing else
    Warnings warnings;
    const QString out = dir.filePath("big.jpg");
    ASSERT_NO_THROW(encode(test::photoLike(64, 48), false, params, out));
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines[0].contains(QStringLiteral("XMP packet"))) << warnings.lines[0].toStdString();
    EXPECT_TRUE(warnings.lines[0].contains(out));

    const DecodedImage back = decode(out);
    EXPECT_EQ(back.image.size(), QSize(64, 48));
    EXPECT_TRUE(back.params.xmp.isEmpty());
    EXPECT_EQ(back.params.iptc, params.iptc); // the blocks that fit are still written
}

namespace {

// ExifTool's reading of a file as JSON (one object), or an empty object when it is not there.
QJsonObject exiftool(const QString& path, const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("exiftool"), QStringList{"-j", "-n"} + arguments + QStringList{path});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
    const QJsonArray all = QJsonDocument::fromJson(tool.readAllStandardOutput()).array();
    return all.isEmpty() ? QJsonObject() : all.first().toObject();
}

bool haveExiftool() {
    return !QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty();
}

// The payloads of a JPEG's segments of one marker, in order.
std::vector<QByteArray> segmentsOf(const QByteArray& jpeg, uchar marker) {
    std::vector<QByteArray> out;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) != 0xDA) {
        const qsizetype length = qFromBigEndian<quint16>(jpeg.constData() + at + 2);
        if (uchar(jpeg[at + 1]) == marker) out.push_back(jpeg.mid(at + 4, length - 2));
        at += 2 + length;
    }
    return out;
}

// A JPEG with the segment inserted right after SOI.
QByteArray withSegment(const QByteArray& jpeg, uchar marker, const QByteArray& payload) {
    QByteArray segment("\xFF", 1);
    segment.append(char(marker));
    char length[2];
    qToBigEndian<quint16>(quint16(payload.size() + 2), length);
    segment.append(length, 2).append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray resource(quint16 id, const QByteArray& data) {
    QByteArray r("8BIM", 4);
    char head[8] = {char(id >> 8), char(id & 0xFF), 0, 0};
    qToBigEndian<quint32>(quint32(data.size()), head + 4);
    r.append(head, 8).append(data);
    if (data.size() & 1) r.append('\0');
    return r;
}

QByteArray iptcRecord(int record, int dataset, const QByteArray& value) {
    QByteArray r;
    r.append('\x1C').append(char(record)).append(char(dataset));
    char length[2];
    qToBigEndian<quint16>(quint16(value.size()), length);
    return r.append(length, 2).append(value);
}

} // namespace

TEST(MetadataCarry, PhotoshopResourcesAreKeptWhole) {
    TempDir dir;
    // Two IPTC resources, a copyright flag and resolution info, as a photo agency's file has them.
    const QByteArray firstIptc =
        iptcRecord(2, 0, QByteArray("\x00\x04", 2)) + iptcRecord(2, 80, "First Author");
    const QByteArray secondIptc = iptcRecord(2, 80, "Second Author") + iptcRecord(2, 120, "Harbour at dawn");
    const QByteArray copyrightFlag = resource(0x040A, QByteArray(1, '\1'));
    const QByteArray resolution =
        resource(0x03ED, QByteArray("\x01\x2C\x00\x00\x00\x01\x00\x01\x01\x2C\x00\x00\x00\x01\x00\x01", 16));
    const QByteArray resources =
        resource(0x0404, firstIptc) + copyrightFlag + resolution + resource(0x0404, secondIptc);
    const QByteArray source =
        withSegment(encodeToBytes(test::photoLike(64, 48), false, {}, ImageFormat::Jpeg), 0xED,
                    QByteArray("Photoshop 3.0", 14) + resources);
    const QString path = dir.write("agency.jpg", source);

    const DecodedImage decoded = decode(path);
    const QString out = dir.filePath("out.jpg");
    encode(decoded.image, false, decoded.params, out);
    // The block comes back byte for byte.
    const std::vector<QByteArray> app13 = segmentsOf(test::readAll(out), 0xED);
    ASSERT_EQ(app13.size(), 1u);
    EXPECT_EQ(app13[0], QByteArray("Photoshop 3.0", 14) + resources);
    auto written = readBack(out);
    EXPECT_EQ(iptcValue(*written, "Iptc.Application2.Byline"), "First Author");
    if (haveExiftool()) {
        const QJsonObject tags = exiftool(out, {"-Photoshop:CopyrightFlag", "-Photoshop:XResolution"});
        EXPECT_EQ(tags.value("CopyrightFlag").toInt(), 1) << QJsonDocument(tags).toJson().toStdString();
        EXPECT_EQ(tags.value("XResolution").toInt(), 300);
    }

    // A block longer than a segment is spread over several, as Photoshop does, and read whole.
    EncodingParams large = decoded.params;
    large.iptc = resources + resource(0x0409, QByteArray(100000, 'T')); // a thumbnail resource
    encode(decoded.image, false, large, out);
    EXPECT_EQ(segmentsOf(test::readAll(out), 0xED).size(), 2u);
    EXPECT_EQ(decode(out).params.iptc, large.iptc);
}

TEST(MetadataCarry, LargeXmpIsWrittenAsExtendedXmpThatExifToolReadsWhole) {
    if (!haveExiftool()) GTEST_SKIP() << "exiftool (libimage-exiftool-perl) is not installed";
    TempDir dir;
    // About 90 KB: 3000 keywords, a description and a simple property.
    QByteArray keywords;
    for (int k = 0; k < 3000; ++k)
        keywords += "<rdf:li>keyword number " + QByteArray::number(k) + "</rdf:li>\n";
    const QByteArray packet =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreatorTool=\"Darkroom &amp; Co\">\n"
        "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">Harbour at "
        "dawn</rdf:li></rdf:Alt></dc:description>\n"
        "<dc:subject><rdf:Bag>\n" +
        keywords +
        "</rdf:Bag></dc:subject>\n"
        "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
    ASSERT_GT(packet.size(), 85000);
    EncodingParams params;
    params.xmp = packet;
    Warnings warnings;
    const QString first = dir.filePath("first.jpg");
    ASSERT_NO_THROW(encode(test::photoLike(64, 48), false, params, first));
    EXPECT_TRUE(warnings.lines.isEmpty()) << warnings.lines.join('\n').toStdString();
    // The main packet fits one segment and names the rest; the rest follows in extension segments.
    const std::vector<QByteArray> app1 = segmentsOf(test::readAll(first), 0xE1);
    ASSERT_GE(app1.size(), 3u);
    EXPECT_TRUE(app1[0].startsWith("http://ns.adobe.com/xap/1.0/"));
    EXPECT_TRUE(app1[0].contains("xmpNote:HasExtendedXMP"));
    EXPECT_TRUE(app1[1].startsWith(QByteArray("http://ns.adobe.com/xmp/extension/", 35)));

    // Read back whole by ExifTool, and again after our own decode and a second write.
    const QString second = dir.filePath("second.jpg");
    const DecodedImage decoded = decode(first);
    EXPECT_TRUE(decoded.params.xmp.contains("keyword number 2999")) << "read as one packet";
    encode(decoded.image, false, decoded.params, second);
    for (const QString& path : {first, second}) {
        SCOPED_TRACE(path.toStdString());
        const QJsonObject tags =
            // -m: past ExifTool's usual limit of 1000 items per list.
            exiftool(path, {"-m", "-XMP:Subject", "-XMP:Description", "-XMP:CreatorTool", "-Warning"});
        const QJsonArray subjects = tags.value("Subject").toArray();
        ASSERT_EQ(subjects.size(), 3000);
        EXPECT_EQ(subjects.first().toString(), "keyword number 0");
        EXPECT_EQ(subjects.last().toString(), "keyword number 2999");
        EXPECT_EQ(tags.value("Description").toString(), "Harbour at dawn");
        EXPECT_EQ(tags.value("CreatorTool").toString(), "Darkroom & Co");
        EXPECT_FALSE(tags.contains("Warning")) << tags.value("Warning").toString().toStdString();
    }
}

TEST(MetadataCarry, MakerNotesWithANewerHeaderAreKeptAsTheirBytes) {
    TempDir dir;
    // An "OM SYSTEM" maker note: header, then a directory whose offsets count from the note's start
    // (quality 2, camera type "E-M1X", and an equipment directory with its version), which Exiv2
    // reads as the older family and would lay out anew.
    QByteArray note("OM SYSTEM\0\0\0II\x04\x00", 16);
    auto le16 = [&](int v) { note.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto le32 = [&](quint32 v) {
        le16(int(v & 0xFFFF));
        le16(int(v >> 16));
    };
    const quint32 directoryEnd = 16 + 2 + 3 * 12 + 4;
    le16(3);
    le16(0x0201), le16(3), le32(1), le16(2), le16(0);
    le16(0x0207), le16(2), le32(8), le32(directoryEnd);
    le16(0x2010), le16(13), le32(1), le32(directoryEnd + 8);
    le32(0);
    note.append("E-M1X\0\0\0", 8);
    le16(1), le16(0x0000), le16(7), le32(4), note.append("0100", 4), le32(0);
    for (const char* make : {"OLYMPUS CORPORATION", "OM Digital Solutions"}) {
        SCOPED_TRACE(make);
        const QString source = dir.filePath("om.jpg");
        encode(test::photoLike(64, 48), false, {}, source);
        {
            auto image = Exiv2::ImageFactory::open(source.toStdString());
            Exiv2::ExifData exif;
            exif["Exif.Image.Make"] = make;
            exif["Exif.Image.Model"] = "OM-1";
            exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
            Exiv2::DataValue bytes(Exiv2::undefined);
            bytes.read(reinterpret_cast<const Exiv2::byte*>(note.constData()), long(note.size()));
            exif.add(Exiv2::ExifKey("Exif.Photo.MakerNote"), &bytes);
            image->setExifData(exif);
            image->writeMetadata();
        }
        const DecodedImage decoded = decode(source);
        ASSERT_EQ(codec::makerNoteOf(decoded.params.exif), note) << "the fixture holds the note";
        const QString out = dir.filePath("out.jpg");
        EncodeOptions options; // as the batch writes JPEG: a fresh EXIF thumbnail in the block
        options.jpegExifThumbnail = true;
        encode(decoded.image, false, decoded.params, out, options);
        EXPECT_EQ(codec::makerNoteOf(decode(out).params.exif), note);
        auto written = readBack(out);
        EXPECT_EQ(exifValue(*written, "Exif.Image.Model"), "OM-1");
        EXPECT_EQ(exifValue(*written, "Exif.Photo.ExposureTime"), "1/250");
        if (haveExiftool()) {
            const QJsonObject tags =
                exiftool(out, {"-MakerNotes:CameraType", "-MakerNotes:Quality", "-Warning"});
            EXPECT_EQ(tags.value("CameraType").toString(), "E-M1X")
                << QJsonDocument(tags).toJson().toStdString();
            EXPECT_EQ(tags.value("Quality").toInt(), 2);
            EXPECT_FALSE(tags.contains("Warning")) << tags.value("Warning").toString().toStdString();
        }
    }
}
