#pragma once

// The photo effects catalogue: 31 whole-picture effects, one table read by the engine, the effect
// panel and the template code alike, and `Effect_Work`, which runs one of them on a 24-bit raster.

#include "adjustments/PhotoEffects.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace pellucor {

inline constexpr int kEffectCount = 31;
inline constexpr int kNoEffect = -1;

// The parameters of one run in the operation's own units (cell size, opacity, deviation, …);
// `second` is used only by "Beautify" (the saturation exponent) and is negative elsewhere.
struct EffectParams {
    double first = 0;
    double second = -1;
};

// What a run may need besides the raster.
struct EffectOptions {
    EffectProgress progress; // 0…100 while the effect runs; may be empty
    QImage agedFilmTexture;  // for "Aged photo" (512 × 384 film); null skips the texture step
};

struct EffectEntry {
    int id;
    const char* name;       // exactly as listed under the thumbnail (Latin-1)
    int maxStrength;        // the strength range is 0…maxStrength; 0 for effects without strength
    EffectParams thumbnail; // used when `Def` is false
    int initialStrength;    // the strength table's entry when the editor starts
    EffectParams (*fromStrength)(int v); // how the strength becomes the parameters; null without range
    void (*run)(QImage& rgb, const EffectParams& params, const EffectOptions& options);

    bool hasStrength() const { return maxStrength > 0; }
};

// The 31 entries, indexed by id.
std::span<const EffectEntry, kEffectCount> effectCatalogue();
// The entry of an id, or null outside 0…30.
const EffectEntry* findEffect(int id);

// The effect strength table as the editor starts it: 32 entries indexed by effect id, each effect's
// initial strength (entry 31 is never used).
std::array<std::int32_t, 32> catalogueInitialStrengths();

// Runs effect `ID` on `bmp` (converted to RGB888 first when it is not) and returns its name.
// `Def` true applies the strength `Value` (clamped to the effect's range); zero ignores `Value`
// and uses the thumbnail parameters. An id outside 0…30 leaves `bmp` untouched and returns a null
// string.
QString Effect_Work(int ID, QImage& bmp, bool Def, int Value);
// The same with progress reporting and an explicit texture.
QString applyPhotoEffect(int ID, QImage& bmp, bool Def, int Value, const EffectOptions& options);

} // namespace pellucor
