#pragma once

// The editor's two horizontal strips (photos and templates) scroll an item into the middle in
// small steps, so the eye can follow; the window keeps handling events between the steps.

#include <algorithm>
#include <functional>

namespace pellucor {

// The scroll position that puts itemCentre (a content x) in the middle of a view viewWidth wide,
// kept within 0 .. contentWidth − viewWidth.
inline int centredStripScroll(int itemCentre, int viewWidth, int contentWidth) {
    const int limit = std::max(0, contentWidth - viewWidth);
    return std::clamp(itemCentre - viewWidth / 2, 0, limit);
}

// Moves scroll to target 10 pixels at a time, waiting 10 ms after each step (wait may be empty).
inline void scrollStripInSteps(int& scroll, int target, const std::function<void(int ms)>& wait) {
    while (scroll != target) {
        scroll += std::clamp(target - scroll, -10, 10);
        if (wait) wait(10);
    }
}

} // namespace pellucor
