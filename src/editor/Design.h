#pragma once

// The current design: what a template holds and what every rendered photo gets.

#include "adjustments/RenameRule.h"
#include "adjustments/ResizeRule.h"
#include "layers/TLayer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace pellucor {

inline constexpr int kEffectStrengthCount = 32;
using EffectStrengthTable = std::array<std::int32_t, kEffectStrengthCount>;

// The strengths every effect starts with (entry 31 is never used).
EffectStrengthTable initialEffectStrengths();

struct Design {
    // Watermark layers; the last one is drawn topmost.
    std::vector<std::unique_ptr<TLayer>> layers;
    // At most one frame, kept apart from the list; it counts only with a file name.
    std::unique_ptr<TLayer> frame;
    std::int32_t effectId = -1; // -1: no effect
    EffectStrengthTable effectStrengths = initialEffectStrengths();
    ResizeRule resize;
    RenameRule rename;

    bool hasFrame() const { return frame && !frame->FileName().isEmpty(); }
    // No layer, no effect, no counting frame, neither rule active.
    bool isEmpty() const {
        return layers.empty() && effectId == -1 && !hasFrame() && !resize.active && !rename.settings.active;
    }
};

} // namespace pellucor
