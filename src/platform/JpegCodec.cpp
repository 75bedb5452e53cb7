/*
 * Probes, decodes and writes JPEG data. walkHeader parses the leading segments by itself for
 * probe, frameSize and exifBlock, while decode and encode drive libjpeg. Each of these two puts
 * the libjpeg struct, the error manager and its working state into a job on the heap, lets
 * runDecode or runEncode work on it, destroys the struct and only then reports a failure. Fatal
 * libjpeg errors return by longjmp to the setjmp at the top of the run function. Decoding goes
 * from header through size check, metadata, colour space and scale to the rows; CMYK becomes RGB
 * last.
 */
#include "platform/JpegCodec.h"

#include "platform/ExifBlock.h"
#include "platform/JpegMetadataSegments.h"

#include <QtEndian>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace pellucor::codec::jpeg {

namespace {

// Progressive files may legally hold many scans; each scan re-walks every coefficient, so a
// file of thousands of tiny scans is a cheap way to stall a decoder (djpeg -maxscans).
constexpr int kMaxScans = 500;
// Repeated corrupt-data warnings mean the data is garbage.
constexpr int kMaxWarnings = 1000;

// The array has a seventh byte, the terminator C adds; the identifier is only the first six, so
// sizeof would count one too many here.
constexpr char kExifId[] = "Exif\0\0";
constexpr size_t kExifIdLen = 6;
constexpr char kXmpId[] = "http://ns.adobe.com/xap/1.0/";
constexpr size_t kXmpIdLen = sizeof(kXmpId); // with its NUL
// A segment's 16-bit length field counts its own two bytes, which leaves 65535 − 2 for the
// payload.
constexpr size_t kMaxMarkerPayload = 65533;
// Ties the public limits to the segment size: 65533 − 6 = 65527 bytes for Exif and 65533 − 29 =
// 65504 for standard XMP.
static_assert(kMaxExifBytes == qsizetype(kMaxMarkerPayload - kExifIdLen));
static_assert(kMaxStandardXmpBytes == qsizetype(kMaxMarkerPayload - kXmpIdLen));
// APP13 holds Photoshop image resources (JpegMetadataSegments).
constexpr char kPhotoshopId[] = "Photoshop 3.0";
constexpr size_t kPhotoshopIdLen = sizeof(kPhotoshopId); // with its NUL

// ---------------------------------------------------------------- marker walk (probe)

bool isFrameMarker(int m) {
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) lie in the range of the
    // frame headers without being any.
    return (m >= 0xC0 && m <= 0xCF) && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

struct HeaderFacts {
    int width = 0, height = 0, components = 0, precision = 8;
    bool jfifDensity = false;
    int densityUnit = 0, xDensity = 0, yDensity = 0;
    // Points into the walked data and owns nothing, so the facts must not be used after that data
    // is gone.
    const uchar* exif = nullptr; // TIFF header inside the APP1 segment
    size_t exifSize = 0;
};

// Walks the segments from SOI to the frame header. Returns false when the data is not a JPEG
// header (no frame header before the scan or the end); throws NeedMoreData for incomplete views.
bool walkHeader(const uchar* d, size_t n, bool complete, HeaderFacts* facts) {
    // Running out of bytes is final only in a complete view; otherwise the exception asks the
    // caller for a longer one.
    auto needMore = [&]() -> bool {
        if (!complete) throw NeedMoreData{};
        return false;
    };
    if (n < 2) return needMore();
    if (d[0] != 0xFF || d[1] != 0xD8) return false;
    size_t pos = 2;
    for (;;) {
        // As libjpeg does, bytes that are not a marker between segments (a stray byte, padding,
        // a stuffed FF 00) are skipped: such files decode, with a warning from libjpeg.
        int marker = 0;
        while (marker == 0) {
            while (pos < n && d[pos] != 0xFF)
                ++pos;
            // Any number of FF bytes may stand before a marker code as fill, so the code is the
            // first byte that is not FF. A 00 there leaves marker at 0 and the search goes on.
            while (pos < n && d[pos] == 0xFF)
                ++pos;
            if (pos >= n) return needMore();
            marker = d[pos++];
        }
        // These have no length field; reading one would take the bytes that follow for a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue; // standalone markers
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
            return false; // SOI, EOI or a scan before any frame header
        if (pos + 2 > n) return needMore();
        const size_t length = size_t(d[pos] << 8 | d[pos + 1]);
        // The length includes its own two bytes, so less than 2 is impossible, and pos + length is
        // where the next segment starts.
        if (length < 2) return false;
        const uchar* body = d + pos + 2;
        const size_t bodyLen = length - 2;
        if (isFrameMarker(marker)) {
            // Two length bytes and the six bytes of precision, height, width and component count;
            // the table of components after them is not needed.
            if (pos + 8 > n) return needMore();
            if (bodyLen < 6) return false;
            facts->precision = body[0];
            facts->height = body[1] << 8 | body[2];
            facts->width = body[3] << 8 | body[4];
            facts->components = body[5];
            return true;
        }
        // A segment cut off by the end of the view is simply stepped over: pos then lies past n,
        // and the next pass asks for more data or gives up.
        const bool whole = pos + length <= n;
        if (marker == 0xE0 && bodyLen >= 12 && whole && std::memcmp(body, "JFIF\0", 5) == 0) {
            facts->jfifDensity = true;
            facts->densityUnit = body[7];
            facts->xDensity = body[8] << 8 | body[9];
            facts->yDensity = body[10] << 8 | body[11];
        } else if (marker == 0xE1 && !facts->exif && bodyLen >= kExifIdLen) {
            // The facts point at the whole block, so a part of it is no use. This asks for more
            // before it is known whether the APP1 segment holds Exif at all.
            if (!whole) return needMore();
            if (std::memcmp(body, kExifId, kExifIdLen) == 0) {
                facts->exif = body + kExifIdLen;
                facts->exifSize = bodyLen - kExifIdLen;
            }
        }
        pos += length;
    }
}

// Builds the table libjpeg would use at each quality from 1 to 100 and returns the one with the
// smallest sum of absolute differences. Tables made in another way get their nearest match; 0
// means there is no table.
double estimateQuality(const JQUANT_TBL* table) {
    // IJG scaling of the Annex K luminance table (natural order); the closest quality wins.
    static const int kLuminance[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                       14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                       18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                       49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    if (!table) return 0;
    int best = 0;
    qint64 bestError = -1;
    for (int q = 1; q <= 100; ++q) {
        // Quality 50 gives scale 100 and leaves the table as it is; 75 gives 50, turning 16 into
        // 8; 25 gives 200, turning 16 into 32. Quality 100 gives 0, and the clamp lifts each entry
        // to 1.
        const int scale = q < 50 ? 5000 / q : 200 - 2 * q;
        qint64 error = 0;
        for (int i = 0; i < 64; ++i) {
            const int expected = std::clamp((kLuminance[i] * scale + 50) / 100, 1, 255);
            error += std::abs(int(table->quantval[i]) - expected);
        }
        // Strictly less, so the lowest quality wins among equal errors.
        if (bestError < 0 || error < bestError) {
            bestError = error;
            best = q;
        }
    }
    return best;
}

// ---------------------------------------------------------------- libjpeg error handling

struct ErrorManager {
    // Must stay the first member: libjpeg holds only its address, and the handlers cast that back
    // to ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int warnings;
};

// libjpeg requires that this handler does not return. The text is formatted before the jump
// because decode and encode destroy the libjpeg struct before they read it.
void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return; // trace messages
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    // Other warnings are only counted: the first 1000 let the work go on, the next one ends it.
    const int code = cinfo->err->msg_code;
    // Premature end of data: libjpeg would fill the rest grey; a truncated file is an error.
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || ++err->warnings > kMaxWarnings) {
        (*cinfo->err->format_message)(cinfo, err->message);
        std::longjmp(err->jump, 1);
    }
}

struct ProgressManager {
    jpeg_progress_mgr pub;
    ErrorManager* err;
};

// libjpeg calls this while it works, also inside jpeg_start_decompress, which takes in all scans
// of a progressive file; the limit therefore acts before the first row comes out.
void onProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxScans);
        std::longjmp(err->jump, 1);
    }
}

// ---------------------------------------------------------------- decode

struct DecodeJob {
    // The job lives outside the frame that calls setjmp, so its members keep their values after a
    // longjmp, where locals changed since the setjmp would be indeterminate.
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    ProgressManager progress;
    // Set once jpeg_create_decompress has returned, and tells decode whether there is a struct to
    // destroy.
    bool created = false;
    const ByteView* in = nullptr;
    QSize hint;
    QImage* reuse = nullptr;
    QImage image;
    // Kept here and not as a local of runDecode, because a longjmp would skip the vector's
    // destructor.
    std::vector<JSAMPROW> rows;
    bool cmyk = false;
    bool invertedCmyk = false;
    QString failure; // a failure of our own checks (thrown after cleanup)
    EncodingParams params;
};

// Goes through the saved segments in file order. The first Exif and the first standard XMP block
// win; Photoshop and extended XMP parts are gathered and put together after the loop, once all of
// them are known.
void collectMarkers(DecodeJob& job) {
    QByteArray resources;               // Photoshop writes a long resource block over several APP13 segments
    std::vector<QByteArray> extensions; // extended XMP
    for (jpeg_saved_marker_ptr m = job.cinfo.marker_list; m; m = m->next) {
        const char* p = reinterpret_cast<const char*>(m->data);
        if (m->marker == JPEG_APP0 + 13) {
            if (m->data_length > kPhotoshopIdLen && std::memcmp(p, kPhotoshopId, kPhotoshopIdLen) == 0)
                resources.append(p + kPhotoshopIdLen, qsizetype(m->data_length - kPhotoshopIdLen));
            continue;
        }
        // ICC segments (APP2) pass by here; jpeg_read_icc_profile walks the same list for them
        // below.
        if (m->marker != JPEG_APP0 + 1) continue;
        if (m->data_length > size_t(kXmpExtensionIdLen) &&
            std::memcmp(p, kXmpExtensionId, size_t(kXmpExtensionIdLen)) == 0) {
            // Stored with its identifier, unlike the other blocks: withExtendedXmp receives the
            // segments whole.
            extensions.emplace_back(p, qsizetype(m->data_length));
            continue;
        }
        if (job.params.exif.isEmpty() && m->data_length > kExifIdLen &&
            std::memcmp(p, kExifId, kExifIdLen) == 0)
            job.params.exif = QByteArray(p + kExifIdLen, qsizetype(m->data_length - kExifIdLen));
        else if (job.params.xmp.isEmpty() && m->data_length > kXmpIdLen &&
                 std::memcmp(p, kXmpId, kXmpIdLen) == 0)
            job.params.xmp = QByteArray(p + kXmpIdLen, qsizetype(m->data_length - kXmpIdLen));
    }
    if (!resources.isEmpty()) job.params.iptc = iptcOfResources(resources);
    if (!extensions.empty()) job.params.xmp = withExtendedXmp(job.params.xmp, extensions);
    JOCTET* icc = nullptr;
    unsigned int iccLen = 0;
    if (jpeg_read_icc_profile(&job.cinfo, &icc, &iccLen) && icc) {
        job.params.icc = QByteArray(reinterpret_cast<const char*>(icc), qsizetype(iccLen));
        // libjpeg allocates the joined profile with malloc and leaves freeing it to the caller.
        std::free(icc);
    }
}

// Takes the smallest scale from 1/8 to 7/8 at which both stored sides still cover the hint; if
// none does, the full size stays. For 4000 × 3000 and a hint of 1000 × 700, 1/8 gives only 500 ×
// 375, while 2/8 gives 1000 × 750 and is taken. Must run between jpeg_read_header and
// jpeg_start_decompress.
void chooseScale(DecodeJob& job) {
    jpeg_decompress_struct& c = job.cinfo;
    if (!job.hint.isValid() || job.hint.isEmpty()) return;
    const qint64 w = c.image_width, h = c.image_height;
    for (int num = 1; num < 8; ++num) {
        // libjpeg rounds scaled dimensions up (jdiv_round_up).
        if ((w * num + 7) / 8 >= job.hint.width() && (h * num + 7) / 8 >= job.hint.height()) {
            c.scale_num = unsigned(num);
            c.scale_denom = 8;
            // A thumbnail needs neither the accurate IDCT nor smooth chroma upsampling.
            c.dct_method = JDCT_IFAST;
            c.do_fancy_upsampling = FALSE;
            return;
        }
    }
}

// After false, job.failure holds the reason if one of the checks here refused the file; if it is
// empty, the text is in job.err.message.
bool runDecode(DecodeJob& job) {
    // Has to come before the first libjpeg call, since even creating the struct can raise an error
    // and jump.
    if (setjmp(job.err.jump)) return false;
    jpeg_decompress_struct& c = job.cinfo;
    jpeg_create_decompress(&c);
    job.created = true;
    // jpeg_create_decompress clears the struct except for its error manager and client data, so an
    // earlier assignment would be lost.
    c.progress = &job.progress.pub;
    // The source reads straight from the caller's bytes without copying, so they must stay valid
    // until the struct is destroyed.
    jpeg_mem_src(&c, job.in->data, static_cast<unsigned long>(job.in->size));
    // Markers have to be requested before jpeg_read_header, which otherwise skips them. The limit
    // 0xFFFF keeps each segment uncut.
    jpeg_save_markers(&c, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&c, JPEG_APP0 + 2, 0xFFFF);
    jpeg_save_markers(&c, JPEG_APP0 + 13, 0xFFFF);
    jpeg_read_header(&c, TRUE);

    const qint64 w = c.image_width, h = c.image_height;
    // The stated size is judged before jpeg_start_decompress and the picture allocate memory by
    // it.
    job.failure = pixelProblem(w, h, job.in->size, ratio::kJpeg);
    if (!job.failure.isEmpty()) return false;
    collectMarkers(job);
    job.params.format = ImageFormat::Jpeg;
    job.params.jpegProgressive = c.progressive_mode;
    job.params.jpegQuality = int(estimateQuality(c.quant_tbl_ptrs[0]));
    job.params.bitsPerPixel = 8 * c.num_components;
    // Unit 1 is dots per inch and 2 dots per centimetre; unit 0 gives only a pixel aspect ratio,
    // so such a file falls through to its Exif resolution.
    if (c.saw_JFIF_marker && (c.density_unit == 1 || c.density_unit == 2)) {
        job.params.dpiX = toDpi(c.X_density, c.density_unit);
        job.params.dpiY = toDpi(c.Y_density, c.density_unit);
    } else if (!job.params.exif.isEmpty()) {
        const ExifFacts facts = readExifFacts(reinterpret_cast<const uchar*>(job.params.exif.constData()),
                                              size_t(job.params.exif.size()));
        job.params.dpiX = facts.dpiX();
        job.params.dpiY = facts.dpiY();
    }

    // libjpeg turns YCCK into CMYK but neither of them into RGB. Both therefore come out as four
    // CMYK bytes per pixel, which decode converts in place; other files are written directly in
    // the byte order of QRgb.
    job.cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
    job.invertedCmyk = job.cmyk && c.saw_Adobe_marker;
    if (job.cmyk)
        c.out_color_space = JCS_CMYK;
    else
        c.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    chooseScale(job);
    jpeg_start_decompress(&c);
    // The rows below are four bytes per pixel wide, so any other layout would not match them.
    if (c.output_components != 4) {
        job.failure = QStringLiteral("unsupported JPEG colour layout");
        return false;
    }
    // The output size is read after jpeg_start_decompress, with the chosen scale applied.
    const QSize size(int(c.output_width), int(c.output_height));
    // Memory shared with another QImage is not taken: scanLine would first copy it all.
    if (job.reuse) {
        // Every pixel is written below, so the previous picture's memory serves as it is; a raster
        // of another size is let go before the new one is allocated.
        if (job.reuse->size() == size && job.reuse->format() == QImage::Format_ARGB32 &&
            job.reuse->isDetached())
            job.image = std::move(*job.reuse);
        *job.reuse = QImage();
    }
    if (job.image.isNull()) job.image = tryAllocateArgb(size.width(), size.height());
    if (job.image.isNull()) {
        job.failure = QStringLiteral("not enough memory for the picture");
        return false;
    }
    job.rows.resize(c.output_height);
    for (JDIMENSION y = 0; y < c.output_height; ++y)
        job.rows[y] = job.image.scanLine(int(y));
    // One call may deliver fewer rows than asked for; libjpeg advances output_scanline itself, so
    // the loop resumes at the first missing row.
    while (c.output_scanline < c.output_height)
        jpeg_read_scanlines(&c, job.rows.data() + c.output_scanline, c.output_height - c.output_scanline);
    // Reads on to the end marker, so a file cut off after its last row can still fail here.
    jpeg_finish_decompress(&c);
    return true;
}

void cmykToArgb(QImage& image, bool inverted) {
    // Adobe writes CMYK inverted (APP14); plain CMYK stores ink amounts.
    for (int y = 0; y < image.height(); ++y) {
        uchar* p = image.scanLine(y);
        auto* out = reinterpret_cast<QRgb*>(p);
        for (int x = 0, xEnd = image.width(); x < xEnd; ++x) {
            // All four bytes are read before out[x] overwrites them, which is what makes
            // converting in place possible.
            int c = p[4 * x], m = p[4 * x + 1], yy = p[4 * x + 2], k = p[4 * x + 3];
            // From here on 255 means no ink. Plain ink of 127 cyan and 55 black becomes 128 and
            // 200, and red is (128 · 200 + 127) / 255 = 100; the 127 rounds to nearest.
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                yy = 255 - yy;
                k = 255 - k;
            }
            out[x] = qRgb((c * k + 127) / 255, (m * k + 127) / 255, (yy * k + 127) / 255);
        }
    }
}

// ---------------------------------------------------------------- encode

struct DestinationManager {
    // First member, because the callbacks cast cinfo->dest back to DestinationManager.
    jpeg_destination_mgr pub;
    // While libjpeg writes, the array's size is that of the whole buffer, not of the data;
    // destTerm cuts it to the bytes written.
    QByteArray* out;
    size_t expected; // what the file is expected to need at most, in the usual case
};

// Least size of the output buffer. destEmpty grows by doubling, so the size must not start at 0.
constexpr size_t kChunk = 1 << 16;

void destInit(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<DestinationManager*>(cinfo->dest);
    // Room for the whole file up front: growing by doubling copies the file several times over
    // into fresh pages. Untouched room costs address space only; a buffer kept from the previous
    // photo already has it.
    const size_t room = std::max({kChunk, d->expected, size_t(d->out->capacity())});
    // A changed capacity shows that resize took new memory, and only then is the advice given.
    const qsizetype had = d->out->capacity();
    d->out->resize(qsizetype(room));
    if (d->out->capacity() != had) adviseHugePages(d->out->data(), room);
    d->pub.next_output_byte = reinterpret_cast<JOCTET*>(d->out->data());
    d->pub.free_in_buffer = room;
}

boolean destEmpty(j_compress_ptr cinfo) {
    // Called when the whole buffer is full: grow it and hand out the new part.
    auto* d = reinterpret_cast<DestinationManager*>(cinfo->dest);
    // At this call libjpeg's free_in_buffer does not tell how much was written; the rule is that
    // the entire buffer counts as full.
    const size_t used = size_t(d->out->size());
    const size_t grown = used * 2;
    d->out->resize(qsizetype(grown));
    // resize may have moved the data, so the pointer is derived anew. A full buffer of 64 KiB
    // becomes 128 KiB, and writing goes on at its middle.
    d->pub.next_output_byte = reinterpret_cast<JOCTET*>(d->out->data()) + used;
    d->pub.free_in_buffer = grown - used;
    return TRUE;
}

void destTerm(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<DestinationManager*>(cinfo->dest);
    d->out->resize(d->out->size() - qsizetype(d->pub.free_in_buffer));
}

struct EncodeJob {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    DestinationManager dest;
    bool created = false;
    // Shares the caller's pixels or holds a converted copy, and so keeps them alive while rows are
    // read.
    QImage source; // ARGB32 or RGB32
    const EncodingParams* params = nullptr;
    const EncodeOptions* options = nullptr;
    QByteArray* out = nullptr;
};

// Follows the order libjpeg demands: settings, jpeg_start_compress, metadata markers, rows,
// finish.
bool runEncode(EncodeJob& job) {
    if (setjmp(job.err.jump)) return false;
    jpeg_compress_struct& c = job.cinfo;
    jpeg_create_compress(&c);
    job.created = true;
    job.dest.pub.init_destination = destInit;
    job.dest.pub.empty_output_buffer = destEmpty;
    job.dest.pub.term_destination = destTerm;
    job.dest.out = job.out;
    // A byte per pixel: photographs at the highest quality without subsampling take about half.
    job.dest.expected = size_t(job.source.width()) * size_t(job.source.height()) + kChunk;
    c.dest = &job.dest.pub;

    c.image_width = JDIMENSION(job.source.width());
    c.image_height = JDIMENSION(job.source.height());
    c.input_components = 4;
    // The fourth byte is ignored, so alpha is dropped and not blended.
    c.in_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    // Needs in_color_space and resets the other settings, so everything chosen by the options has
    // to follow it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, std::clamp(job.options->jpegQuality, 1, 100), TRUE);
    // The defaults sample luma 2 × 2 against 1 × 1 for chroma; lowering luma to 1 × 1 gives all
    // components full resolution.
    if (job.options->jpegChroma444) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
    if (job.options->jpegProgressive) jpeg_simple_progression(&c);
    c.optimize_coding = job.options->jpegOptimizeHuffman ? TRUE : FALSE;
    c.write_JFIF_header = TRUE;
    // Density unit 1 is dots per inch, in whole numbers: 71.6 is stored as 72. Without a known
    // resolution libjpeg's default stays, which states no unit.
    if (job.params->dpiX > 0 && job.params->dpiY > 0) {
        c.density_unit = 1;
        c.X_density = UINT16(std::clamp(qRound(job.params->dpiX), 1, 65535));
        c.Y_density = UINT16(std::clamp(qRound(job.params->dpiY), 1, 65535));
    }
    // Writes the start of the file with the JFIF segment, but holds the frame header back until
    // the first row. The metadata markers must therefore be written between here and the row loop.
    jpeg_start_compress(&c, TRUE);
    const QByteArray& exif = job.params->exif;
    if (!exif.isEmpty()) {
        QByteArray app1 = QByteArray(kExifId, qsizetype(kExifIdLen)) + exif;
        jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.constData()),
                          unsigned(app1.size()));
    }
    auto writeApp = [&c](int marker, const QByteArray& payload) {
        jpeg_write_marker(&c, marker, reinterpret_cast<const JOCTET*>(payload.constData()),
                          unsigned(payload.size()));
    };
    if (!job.params->xmp.isEmpty()) {
        const XmpSegments xmp = xmpSegments(job.params->xmp);
        writeApp(JPEG_APP0 + 1, QByteArray(kXmpId, qsizetype(kXmpIdLen)) + xmp.standard);
        for (const QByteArray& extension : xmp.extended)
            writeApp(JPEG_APP0 + 1, extension);
    }
    for (const QByteArray& app13 : photoshopSegments(job.params->iptc))
        writeApp(JPEG_APP0 + 13, app13);
    // libjpeg spreads a long profile over several APP2 segments itself; it treats an empty one as
    // an error, hence the test.
    if (!job.params->icc.isEmpty())
        jpeg_write_icc_profile(&c, reinterpret_cast<const JOCTET*>(job.params->icc.constData()),
                               unsigned(job.params->icc.size()));
    while (c.next_scanline < c.image_height) {
        // libjpeg's interface wants a non-const row but only reads it. constScanLine avoids
        // detaching the shared picture.
        JSAMPROW row = const_cast<JSAMPROW>(job.source.constScanLine(int(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    // Writes out what is still buffered and calls destTerm, which gives the output its final size.
    jpeg_finish_compress(&c);
    return true;
}

// Must run before the struct is created, as creation already reports errors through slot.
// jpeg_std_error fills in all handlers, so the two replacements come after it.
void setUpErrors(ErrorManager& err, jpeg_error_mgr** slot) {
    *slot = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    err.warnings = 0;
    err.message[0] = 0;
}

} // namespace

// Passes the data as complete, so a short buffer gives an invalid size and not NeedMoreData; probe
// relies on this for embedded thumbnails.
QSize frameSize(const uchar* data, size_t size) {
    HeaderFacts facts;
    if (!walkHeader(data, size, true, &facts) || facts.width <= 0 || facts.height <= 0) return {};
    return QSize(facts.width, facts.height);
}

// Returns a copy that does not depend on the view. It is empty also when no frame header follows
// the Exif block, and an incomplete view may throw NeedMoreData.
QByteArray exifBlock(const ByteView& in) {
    HeaderFacts facts;
    if (!walkHeader(in.data, in.size, in.complete, &facts) || !facts.exif) return {};
    return QByteArray(reinterpret_cast<const char*>(facts.exif), qsizetype(facts.exifSize));
}

ImageInfo probe(const ByteView& in) {
    HeaderFacts facts;
    if (!walkHeader(in.data, in.size, in.complete, &facts)) fail(QStringLiteral("no JPEG frame header"));
    if (facts.width <= 0 || facts.height <= 0)
        fail(QStringLiteral("the JPEG frame header gives no width or height"));
    ImageInfo info;
    info.format = ImageFormat::Jpeg;
    info.width = facts.width;
    info.height = facts.height;
    info.bitsPerPixel = facts.components * 8;
    if (facts.jfifDensity && (facts.densityUnit == 1 || facts.densityUnit == 2)) {
        info.dpiX = toDpi(facts.xDensity, facts.densityUnit);
        info.dpiY = toDpi(facts.yDensity, facts.densityUnit);
    }
    if (facts.exif) {
        const ExifFacts exif = readExifFacts(facts.exif, facts.exifSize);
        info.hasExif = exif.valid;
        info.orientation = exif.orientation;
        // The JFIF density takes precedence; Exif only fills in when it gave none.
        if (info.dpiX <= 0) {
            info.dpiX = exif.dpiX();
            info.dpiY = exif.dpiY();
        }
        // The thumbnail's offset counts from the TIFF header, which is where facts.exif points.
        if (exif.thumbnailLength > 0)
            info.exifThumbnailSize = frameSize(facts.exif + exif.thumbnailOffset, exif.thumbnailLength);
    }
    return info;
}

DecodedImage decode(const ByteView& in, QSize sizeHint, QImage* reuse) {
    auto job = std::make_unique<DecodeJob>();
    job->in = &in;
    job->hint = sizeHint;
    job->reuse = reuse;
    setUpErrors(job->err, &job->cinfo.err);
    job->progress.pub.progress_monitor = onProgress;
    job->progress.err = &job->err;
    const bool ok = runDecode(*job);
    // Comes before fail, as leaving by an exception would skip releasing libjpeg's memory.
    if (job->created) jpeg_destroy_decompress(&job->cinfo);
    if (reuse) *reuse = QImage(); // a failure before the size was known leaves it unused
    if (!ok) {
        if (!job->failure.isEmpty()) fail(job->failure);
        fail(QStringLiteral("JPEG: %1").arg(QString::fromLocal8Bit(job->err.message)));
    }
    if (job->cmyk) cmykToArgb(job->image, job->invertedCmyk);
    DecodedImage result;
    result.image = std::move(job->image);
    result.hasAlpha = false;
    result.params = std::move(job->params);
    return result;
}

QByteArray encode(const QImage& picture, const EncodingParams& params, const EncodeOptions& options) {
    QByteArray out;
    encode(picture, params, options, out);
    return out;
}

void encode(const QImage& picture, const EncodingParams& params, const EncodeOptions& options,
            QByteArray& out) {
    if (picture.isNull()) fail(QStringLiteral("no picture to write"));
    // libjpeg's own limit for a side, a little below the 65535 the format can express.
    if (picture.width() > 65500 || picture.height() > 65500)
        fail(QStringLiteral("JPEG cannot hold a picture of %1 x %2 pixels")
                 .arg(picture.width())
                 .arg(picture.height()));
    if (params.exif.size() > kMaxExifBytes || (!params.xmp.isEmpty() && !fitsJpeg(params.xmp)))
        fail(QStringLiteral("a metadata block is too large for a JPEG segment"));
    auto job = std::make_unique<EncodeJob>();
    // runEncode reads the rows as 32-bit pixels, so other formats are converted first.
    job->source = picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_RGB32
                      ? picture
                      : picture.convertToFormat(QImage::Format_ARGB32);
    if (job->source.isNull()) fail(QStringLiteral("not enough memory to convert the picture"));
    job->params = &params;
    job->options = &options;
    job->out = &out;
    setUpErrors(job->err, &job->cinfo.err);
    const bool ok = runEncode(*job);
    if (job->created) jpeg_destroy_compress(&job->cinfo);
    if (!ok) {
        // Drops the partly written file, since destTerm has not cut the buffer after a failure.
        out.resize(0);
        fail(QStringLiteral("JPEG: %1").arg(QString::fromLocal8Bit(job->err.message)));
    }
}

// An empty standard part is how xmpSegments shows that the packet cannot be stored, so encode asks
// this before it writes anything.
bool fitsJpeg(const QByteArray& xmp) {
    return !xmpSegments(xmp).standard.isEmpty();
}

} // namespace pellucor::codec::jpeg
