/*
 * Mixes runs of layer pixels into photo pixels, one function per blend mode. combineSpan() does
 * the shared work: it derives the coverage, asks a rule type for the target colour X and moves the
 * photo towards X. Most rules work channel by channel through PerChannel, three swap in a single
 * channel, and three go through HSL. kModes ties each id to its name and function, and
 * InstallBlendMode() puts the chosen one on a layer.
 */
#include "layers/BlendModes.h"

#include "layers/Emboss.h"
#include "layers/TLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pellucor {
namespace {

// Target value X of one colour channel from the layer channel f and the photo channel b (0..255).
// Every X stays in 0..255, so the mix below never leaves the byte.
inline int xMultiply(int f, int b) {
    // Dividing by 256 instead of 255 makes white times white 254.
    return (f * b) / 256;
}
inline int xScreen(int f, int b) {
    return 255 - ((255 - f) * (255 - b)) / 256;
}
inline int xOverlay(int f, int b) {
    // The photo channel picks the branch; xHardLight is the same rule with the layer channel
    // picking. For f = 200, b = 50 gives 10000 >> 7 = 78 and b = 200 gives 255 - 3025 / 128 = 232.
    return b >= 128 ? 255 - ((255 - f) * (255 - b)) / 128 : (f * b) >> 7;
}
inline int xReflect(int f, int b) {
    // The test on f keeps the divisor above zero. xGlow is this rule with f and b exchanged.
    return f < 255 ? std::min(b * b / (255 - f), 255) : 255;
}
inline int xSoftLight(int f, int b) {
    // e is the multiply result and s the screen result; b slides between them. For f = 200, b =
    // 100: e = 78, s = 222, and 78 + (14400 >> 8) = 134.
    const int e = (f * b) >> 8;
    const int s = 255 - ((255 - f) * (255 - b)) / 256;
    return e + (((s - e) * b) >> 8);
}
inline int xBrightLight(int f, int b) {
    // The rounded geometric mean. f * b is at most 65025, which stays inside the table.
    return roundSqrtTable()[size_t(f * b)];
}
inline int xHardLight(int f, int b) {
    return f >= 128 ? 255 - ((255 - b) * (255 - f)) / 128 : (f * b) >> 7;
}
inline int xColorDodge(int f, int b) {
    return f < 255 ? std::min(b * 256 / (255 - f), 255) : 255;
}
inline int xColorBurn(int f, int b) {
    // f = 0 would divide by zero, so it gives black. For f = 128, b = 200: 255 - 55 * 256 / 128 =
    // 145.
    return f == 0 ? 0 : std::max(255 - ((255 - b) * 256) / f, 0);
}
inline int xLighten(int f, int b) {
    return std::max(f, b);
}
inline int xDarken(int f, int b) {
    return std::min(f, b);
}
inline int xAdditive(int f, int b) {
    return std::min(f + b, 255);
}
inline int xSubtractive(int f, int b) {
    // Sums up to 255 give 0, and a sum of 256 gives 0 as well; 200 and 100 give 44.
    return f + b > 255 ? f + b - 256 : 0;
}
inline int xAverage(int f, int b) {
    return (f + b) >> 1;
}
inline int xDifference(int f, int b) {
    return std::abs(b - f);
}
inline int xExclusion(int f, int b) {
    // White on either side inverts the other, nearly: f = 255, b = 200 gives 455 - 398 = 57.
    return b + f - (b * f) / 128;
}
inline int xNegation(int f, int b) {
    return 255 - std::abs(255 - b - f);
}
inline int xGlow(int f, int b) {
    return b <= 254 ? std::min(f * f / (255 - b), 255) : 255;
}
inline int xHeat(int f, int b) {
    // b = 0 would divide by zero, so it gives black. For f = 200, b = 100: 255 - 3025 / 100 = 225.
    // xFreeze exchanges f and b.
    return b == 0 ? 0 : 255 - std::min((255 - f) * (255 - f) / b, 255);
}
inline int xFreeze(int f, int b) {
    return f == 0 ? 0 : 255 - std::min((255 - b) * (255 - b) / f, 255);
}

struct Rgb {
    int r, g, b;
};

// The same channel rule on red, green and blue.
template <int (*X)(int, int)> struct PerChannel {
    static Rgb target(Rgb f, Rgb b) { return {X(f.r, b.r), X(f.g, b.g), X(f.b, b.b)}; }
};

// One channel from the layer, the other two from the photo.
template <int Channel> struct OneChannel {
    static Rgb target(Rgb f, Rgb b) {
        return {Channel == 0 ? f.r : b.r, Channel == 1 ? f.g : b.g, Channel == 2 ? f.b : b.b};
    }
};

// Hue, saturation and lightness, each 0..1, by the usual HSL model.
struct Hsl {
    double h, s, l;
};

Hsl toHsl(Rgb c) {
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const double l = (hi + lo) / 2;
    // Greys have no hue; returning here also avoids dividing by d = 0 below. Hue 0 is the value
    // red has too.
    if (hi == lo) return {0, 0, l};
    const double d = hi - lo;
    const double s = l > 0.5 ? d / (2 - hi - lo) : d / (hi + lo);
    double h;
    // The + 6 keeps the hue from going negative: (255, 0, 128) gives -0.502 + 6 = 5.498, and 5.498
    // / 6 is about 0.916.
    if (hi == r)
        h = (g - b) / d + (g < b ? 6 : 0);
    else if (hi == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    return {h / 6, s, l};
}

// One channel as a function of hue: it climbs from p to q over the first sixth, stays at q until
// one half, falls back by two thirds and then rests at p. The caller shifts t by a third either
// way, so one wrap is enough.
double hueChannel(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

int toByte(double v) {
    return std::clamp(static_cast<int>(std::nearbyint(v * 255)), 0, 255);
}

Rgb fromHsl(Hsl c) {
    if (c.s == 0) {
        const int v = toByte(c.l);
        return {v, v, v};
    }
    // q is the largest channel and p the smallest, with l midway between. Pure red (h 0, s 1, l
    // 0.5) gives q = 1 and p = 0; red then reads t = 1/3 and gets q, while green and blue get p.
    const double q = c.l < 0.5 ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
    const double p = 2 * c.l - q;
    return {toByte(hueChannel(p, q, c.h + 1.0 / 3)), toByte(hueChannel(p, q, c.h)),
            toByte(hueChannel(p, q, c.h - 1.0 / 3))};
}

struct HueOp {
    static Rgb target(Rgb f, Rgb b) {
        // A grey layer pixel has hue 0, so it turns a coloured photo pixel towards red.
        const Hsl hf = toHsl(f), hb = toHsl(b);
        return fromHsl({hf.h, hb.s, hb.l});
    }
};
struct SaturationOp {
    static Rgb target(Rgb f, Rgb b) {
        // A grey photo pixel has hue 0, so a saturated layer pixel tints it red.
        const Hsl hf = toHsl(f), hb = toHsl(b);
        return fromHsl({hb.h, hf.s, hb.l});
    }
};
struct LightnessOp {
    static Rgb target(Rgb f, Rgb b) {
        const Hsl hf = toHsl(f), hb = toHsl(b);
        return fromHsl({hb.h, hb.s, hf.l});
    }
};

inline Rgb unpack(quint32 p) {
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

// The mode is a template argument, so each span function is one tight loop with its rule inlined.
template <class Op, bool GlowMix = false>
void combineSpan(const quint32* src, quint32* dst, int count, int masterAlpha) {
    for (int i = 0; i < count; ++i) {
        const quint32 f = src[i];
        // Opaque pixels at master alpha 255 give 65025 >> 8 = 254, so the target is not fully
        // reached: B = 100 and X = 200 end at 100 + (25400 >> 8) = 199.
        const int c = static_cast<int>((f >> 24) * static_cast<quint32>(masterAlpha)) >> 8;
        if (c == 0) continue;
        const quint32 b = dst[i];
        const Rgb fb = unpack(f), bb = unpack(b);
        const Rgb x = Op::target(fb, bb);
        Rgb out;
        if constexpr (GlowMix) {
            // The weights add up to 255 but the shift divides by 256, so a pixel darkens slightly
            // even where X equals B: 100 becomes 25500 >> 8 = 99.
            out = {(c * x.r + (255 - c) * bb.r) >> 8, (c * x.g + (255 - c) * bb.g) >> 8,
                   (c * x.b + (255 - c) * bb.b) >> 8};
        } else {
            // Arithmetic shift of the signed product: floor(c · (X − B) / 256).
            out = {bb.r + ((c * (x.r - bb.r)) >> 8), bb.g + ((c * (x.g - bb.g)) >> 8),
                   bb.b + ((c * (x.b - bb.b)) >> 8)};
        }
        // The channels are packed without masking, so a value outside 0..255 would spill into its
        // neighbour. This is why each rule must keep X in range.
        dst[i] = (b & 0xFF000000u) | quint32(out.r) << 16 | quint32(out.g) << 8 | quint32(out.b);
    }
}

// Filled at run time during static initialization, so static initializers in other source files
// must not count on it. Entries are 16 bits wide because the top ones round to 256.
const std::array<std::uint16_t, 65536> kRoundSqrt = [] {
    std::array<std::uint16_t, 65536> table{};
    for (int n = 0; n < 65536; ++n) {
        // The floating-point root is only a first guess; the two loops make r the exact whole
        // root. Then n = 6 gives 2, as 6 is not above 4 + 2, and n = 7 gives 3.
        int r = static_cast<int>(std::sqrt(static_cast<double>(n)));
        while (r * r > n)
            --r;
        while ((r + 1) * (r + 1) <= n)
            ++r;
        // √n ≥ r + ½ exactly when n ≥ r² + r + 1 (n is whole, so no tie can occur).
        table[size_t(n)] = static_cast<std::uint16_t>(n > r * r + r ? r + 1 : r);
    }
    return table;
}();

// blendCombine() uses the id as an index, so each row must stand at the position of its id. Names
// are listed in the same order.
const std::array<BlendMode, kBlendModeCount> kModes{{
    {0, "Normal", combineNormal},
    {1, "Multiply", combineMultiply},
    {2, "Screen", combineScreen},
    {3, "Overlay", combineOverlay},
    {4, "Reflect", combineReflect},
    {5, "Soft Light", combineSoftLight},
    {6, "Bright Light", combineBrightLight},
    {7, "Hard Light", combineHardLight},
    {8, "Color Dodge", combineColorDodge},
    {9, "Color Burn", combineColorBurn},
    {10, "Lighten", combineLighten},
    {11, "Darken", combineDarken},
    {12, "Additive", combineAdditive},
    {13, "Subtractive", combineSubtractive},
    {14, "Average", combineAverage},
    {15, "Difference", combineDifference},
    {16, "Exclusion", combineExclusion},
    {17, "Negation", combineNegation},
    {18, "Glow", combineGlow},
    {19, "Heat", combineHeat},
    {20, "Freeze", combineFreeze},
    {21, "Red", combineRed},
    {22, "Green", combineGreen},
    {23, "Blue", combineBlue},
    {24, "Hue", combineHue},
    {25, "Saturation", combineSaturation},
    {26, "Lightness", combineLightness},
    {27, "Emboss", combineNormal},
}};

} // namespace

const std::array<std::uint16_t, 65536>& roundSqrtTable() {
    return kRoundSqrt;
}

// Stamps out the functions declared in the header for rules that use the ordinary mix. Glow is
// written by hand below because it needs the second template argument.
#define PELLUCOR_PER_CHANNEL(Name, Rule)                                                                     \
    void combine##Name(const quint32* src, quint32* dst, int count, int masterAlpha) {                       \
        combineSpan<PerChannel<Rule>>(src, dst, count, masterAlpha);                                         \
    }
PELLUCOR_PER_CHANNEL(Multiply, xMultiply)
PELLUCOR_PER_CHANNEL(Screen, xScreen)
PELLUCOR_PER_CHANNEL(Overlay, xOverlay)
PELLUCOR_PER_CHANNEL(Reflect, xReflect)
PELLUCOR_PER_CHANNEL(SoftLight, xSoftLight)
PELLUCOR_PER_CHANNEL(BrightLight, xBrightLight)
PELLUCOR_PER_CHANNEL(HardLight, xHardLight)
PELLUCOR_PER_CHANNEL(ColorDodge, xColorDodge)
PELLUCOR_PER_CHANNEL(ColorBurn, xColorBurn)
PELLUCOR_PER_CHANNEL(Lighten, xLighten)
PELLUCOR_PER_CHANNEL(Darken, xDarken)
PELLUCOR_PER_CHANNEL(Additive, xAdditive)
PELLUCOR_PER_CHANNEL(Subtractive, xSubtractive)
PELLUCOR_PER_CHANNEL(Average, xAverage)
PELLUCOR_PER_CHANNEL(Difference, xDifference)
PELLUCOR_PER_CHANNEL(Exclusion, xExclusion)
PELLUCOR_PER_CHANNEL(Negation, xNegation)
PELLUCOR_PER_CHANNEL(Heat, xHeat)
PELLUCOR_PER_CHANNEL(Freeze, xFreeze)
#undef PELLUCOR_PER_CHANNEL

void combineGlow(const quint32* src, quint32* dst, int count, int masterAlpha) {
    combineSpan<PerChannel<xGlow>, true>(src, dst, count, masterAlpha);
}
void combineRed(const quint32* src, quint32* dst, int count, int masterAlpha) {
    combineSpan<OneChannel<0>>(src, dst, count, masterAlpha);
}
void combineGreen(const quint32* src, quint32* dst, int count, int masterAlpha) {
    combineSpan<OneChannel<1>>(src, dst, count, masterAlpha);
}
void combineBlue(const quint32* src, quint32* dst, int count, int masterAlpha) {
    combineSpan<OneChannel<2>>(src, dst, count, masterAlpha);
}
void combineHue(const quint32* src, quint32* dst, int count, int masterAlpha) {
    combineSpan<HueOp>(src, dst, count, masterAlpha);
}
void combineSaturation(const quint32* src, quint32* dst, int count, int masterAlpha) {
    combineSpan<SaturationOp>(src, dst, count, masterAlpha);
}
void combineLightness(const quint32* src, quint32* dst, int count, int masterAlpha) {
    combineSpan<LightnessOp>(src, dst, count, masterAlpha);
}

const std::array<BlendMode, kBlendModeCount>& blendModes() {
    return kModes;
}

QStringList blendModeNames() {
    QStringList names;
    for (const BlendMode& mode : kModes)
        names << QString::fromLatin1(mode.name);
    return names;
}

CombineSpanFn blendCombine(int id) {
    return id >= 0 && id <= kBlendLightness ? kModes[size_t(id)].combine : combineNormal;
}

// Emboss alters the raster's own pixels, so the raster should be freshly drawn before each call; a
// repeated call would filter the relief again. A layer without a raster is left untouched.
void InstallBlendMode(TLayer& layer) {
    if (!layer.Layer) return;
    layer.Layer->Combine = blendCombine(layer.BlendModeID);
    if (layer.BlendModeID > kBlendLightness) {
        // Both values are stored first because the filter call reads them from the layer.
        layer.z = kEmbossDivisor;
        layer.ray = kEmbossKernel;
        embossRaster(layer.Layer->Bitmap, layer.ray, layer.z);
    }
    layer.Layer->Changed();
}

} // namespace pellucor
