#pragma once

// A batch observer for tests: keeps every outcome and progress step, and runs a test's own step
// where the run lets events run.

#include "batch/BatchObserver.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace pellucor::test {

struct RecordingBatchObserver : BatchObserver {
    std::map<int, BatchPhotoResult> results;
    std::vector<std::pair<int, int>> bar;
    std::function<void()> onEvents;
    int previews = 0;

    void progress(int value, int maximum) override { bar.emplace_back(value, maximum); }
    void preview(const QImage&) override { ++previews; }
    void photoFinished(int photo, const BatchPhotoResult& result) override { results[photo] = result; }
    void letEventsRun() override {
        if (onEvents) onEvents();
    }
};

} // namespace pellucor::test
