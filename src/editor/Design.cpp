#include "editor/Design.h"

namespace pellucor {

EffectStrengthTable initialEffectStrengths() {
    EffectStrengthTable table{};
    table[7] = 5;
    table[10] = 128;
    table[11] = 128;
    table[12] = 6;
    table[13] = 10;
    table[14] = 300;
    table[15] = 150;
    table[16] = 150;
    for (int id = 17; id <= 25; ++id)
        table[static_cast<size_t>(id)] = 128;
    table[26] = 30;
    table[27] = 30;
    return table;
}

} // namespace pellucor
