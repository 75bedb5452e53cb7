/*
 * Compares the remembered pointer with the design's layers by address and never dereferences it.
 */
#include "editor/LayerSelection.h"

#include "editor/Design.h"

namespace pellucor {

TLayer* LayerSelection::current() const {
    if (!m_current) return nullptr;
    for (const auto& layer : m_design.layers)
        if (layer.get() == m_current) return m_current;
    return nullptr;
}

} // namespace pellucor
