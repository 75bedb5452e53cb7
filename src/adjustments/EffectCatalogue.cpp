/*
 * Holds the photo effects as a table and runs them by id. An entry joins a name, a slider range,
 * thumbnail parameters, an optional conversion from slider value to parameters, and the function
 * that edits the raster in place. applyPhotoEffect() looks up the entry, converts the photo to
 * RGB888, picks the parameters and runs the function. Ids double as array positions, so the order
 * of the rows matters.
 */
#include "adjustments/EffectCatalogue.h"

#include "adjustments/EffectBlend.h"
#include "adjustments/EffectRaster.h"

#include <algorithm>
#include <mutex>

namespace pellucor {

namespace {

// These converters map a slider position, already clamped to 0…maxStrength by applyPhotoEffect(),
// to the effect's own parameters.
EffectParams asIs(int v) {
    return {double(v)};
}
// Centres the 0…510 slider on zero, giving -255…255; the initial 300 means +45.
EffectParams offsetFrom255(int v) {
    return {double(v - 255)};
}
// Slider 100 is neutral: 0…200 becomes -100…100, and the initial 150 means +50.
EffectParams amountFrom100(int v) {
    return {double(v - 100)};
}
EffectParams exponentFromPercent(int v) {
    return {v / 100.0};
}
// One slider drives both exponents: 30 gives 0.3 and 0.3, whereas the "Beautify" thumbnail uses
// 0.3 and 0.1.
EffectParams exponentsFromPercent(int v) {
    return {v / 100.0, v / 100.0};
}

// The cast loses nothing for slider values, since asIs() stores a whole number as a double.
int opacity(const EffectParams& p) {
    return static_cast<int>(p.first);
}

// The photo laid over itself with one blend.
template <EffectBlend Blend> void overItself(QImage& rgb, const EffectParams& p, const EffectOptions&) {
    compositeSelf(rgb, Blend, opacity(p));
}

// A solid colour over the photo (after an optional saturation change; 0 leaves the photo).
template <int Saturation, int R, int G, int B, EffectBlend Blend>
void solidOver(QImage& rgb, const EffectParams& p, const EffectOptions&) {
    // Done before the colour is laid on, so the saturation change affects the photo but not the
    // added tint. With Saturation 0 the call is not even compiled in.
    if constexpr (Saturation != 0) scaleSaturation(rgb, saturationPercent(Saturation));
    compositeSolid(rgb, R, G, B, Blend, opacity(p));
}

// clang-format off
const EffectEntry kCatalogue[kEffectCount] = {
    {0, "Inverting", 0, {}, 0, nullptr,
     [](QImage& b, const EffectParams&, const EffectOptions&) { invertColours(b); }},
    {1, "Grayscale", 0, {}, 0, nullptr,
     [](QImage& b, const EffectParams&, const EffectOptions&) { grayscale(b); }},
    {2, "Pixels", 0, {}, 0, nullptr,
     [](QImage& b, const EffectParams&, const EffectOptions&) { floydSteinbergDither(b); }},
    {3, "B/W", 0, {}, 0, nullptr,
     [](QImage& b, const EffectParams&, const EffectOptions&) { blackWhiteDenoised(b); }},
    {4, "WhiteBalance", 0, {}, 0, nullptr,
     [](QImage& b, const EffectParams&, const EffectOptions&) { whiteBalanceFromBrightest(b); }},
    {5, "Hand painted", 0, {}, 0, nullptr,
     [](QImage& b, const EffectParams&, const EffectOptions&) { sobelNegative(b); }},
    {6, "Sketch", 0, {}, 0, nullptr,
     [](QImage& b, const EffectParams&, const EffectOptions&) { pencilSketch(b); }},
    {7, "Mosaic", 100, {5}, 5, asIs,
     [](QImage& b, const EffectParams& p, const EffectOptions&) { pixelate(b, static_cast<int>(p.first)); }},
    {8, "Emboss", 0, {}, 0, nullptr,
     [](QImage& b, const EffectParams&, const EffectOptions&) { bumpEmboss(b); }},
    {9, "Aged photo", 0, {}, 0, nullptr,
     [](QImage& b, const EffectParams&, const EffectOptions& o) {
         // The film texture comes from the caller's options, not from the slider, which this
         // effect does not have.
         agedPhoto(b, o.agedFilmTexture);
     }},
    {10, "Lighting", 255, {128}, 128, asIs, overItself<EffectBlend::Screen>},
    {11, "Darken", 255, {128}, 128, asIs, overItself<EffectBlend::Difference>},
    {12, "Blur", 100, {3}, 6, asIs,
     [](QImage& b, const EffectParams& p, const EffectOptions&) { gaussianBlur(b, p.first); }},
    {13, "Sharpen", 100, {10}, 10, asIs,
     [](QImage& b, const EffectParams& p, const EffectOptions&) { sharpen(b, static_cast<int>(p.first)); }},
    {14, "Brightness", 510, {50}, 300, offsetFrom255,
     [](QImage& b, const EffectParams& p, const EffectOptions&) { addBrightness(b, static_cast<int>(p.first)); }},
    {15, "Contrast", 200, {50}, 150, amountFrom100,
     [](QImage& b, const EffectParams& p, const EffectOptions&) { contrastAboutMean(b, static_cast<int>(p.first)); }},
    {16, "Saturation", 200, {50}, 150, amountFrom100,
     [](QImage& b, const EffectParams& p, const EffectOptions&) {
         // Two steps lead from slider to factor: amountFrom100() makes 150 into 50, and
         // saturationPercent() converts that for scaleSaturation().
         scaleSaturation(b, saturationPercent(static_cast<int>(p.first)));
     }},
    {17, "Smooth", 255, {128}, 128, asIs, overItself<EffectBlend::SoftLight>},
    {18, "Retro", 255, {128}, 128, asIs, solidOver<-66, 200, 190, 50, EffectBlend::Minimum>},
    {19, "Elegant", 255, {128}, 128, asIs, solidOver<-18, 0, 222, 255, EffectBlend::Crossfade>},
    {20, "WarmColours", 255, {128}, 128, asIs, solidOver<0, 255, 80, 0, EffectBlend::Crossfade>},
    {21, "CalmColours", 255, {128}, 128, asIs, solidOver<0, 0, 20, 255, EffectBlend::Crossfade>},
    {22, "Green", 255, {128}, 128, asIs, solidOver<0, 0, 255, 20, EffectBlend::Crossfade>},
    {23, "Defogging", 255, {128}, 128, asIs, overItself<EffectBlend::Overlay>},
    {24, "EnhanceColor ", 255, {128}, 128, asIs, overItself<EffectBlend::ColorBurn>},
    {25, "ColorCorrection", 0, {}, 128, nullptr,
     [](QImage& b, const EffectParams&, const EffectOptions&) { greyWorldBalance(b); }},
    {26, "Emphasize", 100, {0.3}, 30, exponentFromPercent,
     [](QImage& b, const EffectParams& p, const EffectOptions&) { equalizeHsv(b, p.first); }},
    {27, "Beautify", 100, {0.3, 0.1}, 30, exponentsFromPercent,
     [](QImage& b, const EffectParams& p, const EffectOptions&) { equalizeHsv(b, p.first, p.second); }},
    {28, "Enhance", 0, {}, 0, nullptr,
     [](QImage& b, const EffectParams&, const EffectOptions& o) { autoColourEqualization(b, o.progress); }},
    {29, "Stylize", 0, {}, 0, nullptr,
     [](QImage& b, const EffectParams&, const EffectOptions& o) { retinexLuma(b, o.progress); }},
    {30, "Curves", 0, {}, 0, nullptr,
     [](QImage& b, const EffectParams&, const EffectOptions& o) { localToneEnhancement(b, o.progress); }},
};
// clang-format on

} // namespace

std::span<const EffectEntry, kEffectCount> effectCatalogue() {
    // The view refers to a constant array with static lifetime, so callers may keep it.
    return std::span<const EffectEntry, kEffectCount>(kCatalogue);
}

// Indexes straight by id, which is right only while row n carries id n; a new effect has to be
// placed accordingly. Negative and too large ids give nullptr.
const EffectEntry* findEffect(int id) {
    return id >= 0 && id < kEffectCount ? &kCatalogue[id] : nullptr;
}

std::array<std::int32_t, 32> catalogueInitialStrengths() {
    // Zero-filled first, so slots without an effect, such as 31, read 0.
    std::array<std::int32_t, 32> table{};
    for (const EffectEntry& entry : kCatalogue)
        table[entry.id] = entry.initialStrength;
    return table;
}

// With Def false the effect runs on its thumbnail parameters and Value is ignored. With Def true
// Value is converted if the entry has a converter; otherwise the thumbnail parameters stay. For
// "Brightness", Value 600 is clamped to 510 and becomes +255, while Def false gives +50. The photo
// is changed in place and the effect's name returned.
QString applyPhotoEffect(int ID, QImage& bmp, bool Def, int Value, const EffectOptions& options) {
    const EffectEntry* entry = findEffect(ID);
    // An unknown id returns an empty name before the photo is touched, not even its format.
    if (!entry) return {};
    // Has to precede run(), because the blend composites work on RGB888 rasters.
    ensureRgb888(bmp);
    EffectParams params = entry->thumbnail;
    // The slider never leaves the range; a template could carry anything, so it is clamped.
    if (Def && entry->fromStrength) params = entry->fromStrength(std::clamp(Value, 0, entry->maxStrength));
    // A null photo skips the effect, yet the name is still returned, so a name does not prove that
    // pixels changed.
    if (!bmp.isNull()) entry->run(bmp, params, options);
    return QString::fromLatin1(entry->name);
}

// Shorthand for callers without options of their own; the effects that read options get the
// defaults of EffectOptions.
QString Effect_Work(int ID, QImage& bmp, bool Def, int Value) {
    return applyPhotoEffect(ID, bmp, Def, Value, EffectOptions{});
}

} // namespace pellucor
