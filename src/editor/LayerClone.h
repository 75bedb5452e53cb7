#pragma once

// The layer menu's Clone: a new layer of the same kind with every field of the original, lying
// exactly on it, on the same view and bound to the same photo list.

#include "layers/TLayer.h"

#include <memory>

namespace pellucor {

// The copy joins the top of the original's view, unselected and not yet drawn. Kinds other than
// text and image give nothing.
std::unique_ptr<TLayer> cloneLayer(const TLayer& original);

} // namespace pellucor
