#pragma once

// The current layer: the one the properties windows show and the commands act on. It is asked
// of the design each time, so a layer that has left the design since is never handed out.

namespace pellucor {

struct Design;
class TLayer;

class LayerSelection {
public:
    explicit LayerSelection(const Design& design) : m_design(design) {}

    // Null when none, or when it has left the design.
    TLayer* current() const;
    void set(TLayer* layer) { m_current = layer; }
    void clear() { m_current = nullptr; }
    // The layer is about to leave the design.
    void leaving(const TLayer* layer) {
        if (m_current == layer) m_current = nullptr;
    }

private:
    const Design& m_design;
    TLayer* m_current = nullptr;
};

} // namespace pellucor
