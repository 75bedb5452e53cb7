#include "editor/Design.h"

#include "adjustments/EffectCatalogue.h"

namespace pellucor {

// The catalogue is the one place that knows each effect's starting strength.
EffectStrengthTable initialEffectStrengths() {
    return catalogueInitialStrengths();
}

} // namespace pellucor
