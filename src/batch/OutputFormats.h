#pragma once

#include "platform/ImageCodec.h"

#include <QRgb>
#include <QString>

#include <array>

namespace pellucor {

// The option group a format shows in the batch window (formats 0, 6 and 7 show none).
enum class OptionGroup { None, jpeg_setup, gif_setup, bmp_setup, tga_setup, TIF_SETUP, ICO_SETUP };

struct OutputFormatEntry {
    const char* text;      // as listed in the format box
    const char* extension; // target extension without the dot; empty: the photo's own
    OptionGroup group;
    ImageFormat format; // what the writer makes; Unknown: the photo's own format
};

// The format list, in order; its index is stored as OutputFormat in Setup.ini.
inline constexpr std::array<OutputFormatEntry, 9> kOutputFormats = {{
    {"Keep Original Format", "", OptionGroup::None, ImageFormat::Unknown},
    {"JPEG Bitmap (*.jpg)", "jpg", OptionGroup::jpeg_setup, ImageFormat::Jpeg},
    {"CompuServe Bitmap (*.gif)", "gif", OptionGroup::gif_setup, ImageFormat::Gif},
    {"Windows Bitmap (*.bmp)", "bmp", OptionGroup::bmp_setup, ImageFormat::Bmp},
    {"Targa Bitmap (*.tga)", "tga", OptionGroup::tga_setup, ImageFormat::Tga},
    {"TIFF Bitmap (*.tif)", "tif", OptionGroup::TIF_SETUP, ImageFormat::Tiff},
    {"PaintBrush (*.pcx)", "pcx", OptionGroup::None, ImageFormat::Pcx},
    {"Portable Network Graphics (*.png)", "png", OptionGroup::None, ImageFormat::Png},
    {"Windows Icon (*.ico)", "ico", OptionGroup::ICO_SETUP, ImageFormat::Ico},
}};
inline constexpr int kKeepOriginalFormat = 0;
inline constexpr int kDefaultOutputFormat = 1;

// A Setup.ini value turned into a format index: anything but a decimal 0..8 gives the default.
int outputFormatIndexFromSetting(const QString& value);

// Every option of the batch window's groups with its default; kept for the life of the window,
// never stored. Enumerators are in the order the radio buttons are shown.
struct OutputOptions {
    // JPEG
    int jpeg_quality = 98; // 1..100
    // A JPEG photo written as JPEG keeps its own compression outside the marks; the quality does
    // not apply then.
    bool keepJpegCompression = false;
    // GIF
    enum class GifColors { Monochrome, Color16, Color256 };
    bool GIF_TC = false;     // "TranspColor "
    QRgb GIF_C = 0xffffffff; // transparent colour
    GifColors gifColors = GifColors::Color256;
    // BMP: the black-and-white reduction first, then the written depth.
    enum class BmpReduction { None, BW, BWDithering };
    enum class BmpColors { Color16, Color256, TrueColor24 };
    BmpReduction bmpReduction = BmpReduction::None;
    BmpColors bmpColors = BmpColors::TrueColor24;
    // TGA and TIFF depth
    enum class Depth { Monochrome, Color256, TrueColor24 };
    bool tga_comession = false; // "Compression": run-length encoding
    Depth tgaDepth = Depth::TrueColor24;
    enum class TifCompression { Uncompressed, LZW, JPEG, ZIP };
    TifCompression tifCompression = TifCompression::Uncompressed;
    Depth tifDepth = Depth::TrueColor24;
    // ICO
    enum class IcoColors { Color16, Color256, Color16M };
    bool ico_tc = false;
    QRgb ico_c = 0xffffffff;
    int icoSize = 32; // 16, 32 or 64
    IcoColors icoColors = IcoColors::Color256;
    // Every format but GIF
    bool newdpicheck = false;
    int new_dpi = 96; // 1..10000
    // Not an option of the window: the threads one photo's encoder may use (PNG), set by the run
    // to its share of the cores, so that workers and encoders together never ask for more cores
    // than there are. 0: every core (one photo alone). The bytes written do not depend on it.
    int encoderThreads = 0;
};

// Captions of the option controls, for the batch window and the headless batch's help.
namespace option_texts {
inline constexpr const char* kQualityLabel = "Quality : ";
inline constexpr const char* kKeepJpegCompression =
    "Keep the photo's own compression (only the watermarked area is encoded again)";
inline constexpr const char* kTranspColor = "TranspColor ";
inline constexpr std::array<const char*, 3> kGifColors = {"Monochrome", "16 Color", "256 Color"};
inline constexpr std::array<const char*, 2> kBmpReduction = {"B/W", "B/W_Dithering"};
inline constexpr std::array<const char*, 3> kBmpColors = {"16 Color", "256 Color", "24-Bit True Color"};
inline constexpr const char* kTgaCompression = "Compression";
inline constexpr std::array<const char*, 3> kDepths = {"Monochrome", "256 Color", "24-Bit True Color"};
inline constexpr std::array<const char*, 4> kTifCompression = {"UNCOMPRESSED", "LZW", "JPEG", "ZIP"};
inline constexpr std::array<const char*, 3> kIcoSizes = {"16*16", "32*32", "64*64"};
inline constexpr std::array<const char*, 3> kIcoColors = {"16 Color", "256 Color", "16M Color"};
inline constexpr const char* kNewDpi = "New DPI";
} // namespace option_texts

// "Quality : 98"
QString qualityLabel(int quality);

} // namespace pellucor
