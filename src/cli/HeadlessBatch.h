#pragma once

// The batch without a window: admission of the inputs, one editor per worker loaded from the
// template, output names fixed before the work starts, and the summary.

#include "adjustments/RenameRule.h"
#include "batch/BatchObserver.h"
#include "cli/BatchArguments.h"

#include <QString>

#include <atomic>
#include <functional>

namespace pellucor {

class Terminal;

inline constexpr int kExitAllWritten = 0;
inline constexpr int kExitSomeNotWritten = 1;
inline constexpr int kExitUsage = 2;

// Why a template cannot be used, in words; empty when it can. rename, when given, receives the
// template's rename rule when it has one. Its pictures are measured from their headers first and
// refused when they need more than budget bytes (0: no budget); with picturesInflated false no
// picture is ever inflated (a header-only check), else they are decoded once it is clear they fit.
QString templateProblem(const QString& path, RenameSettings* rename = nullptr, qint64 budget = 0,
                        bool picturesInflated = true);

// What a caller learns of each input besides the terminal's lines (the hot folder's journal).
class HeadlessReport {
public:
    virtual ~HeadlessReport() = default;
    virtual void photoFinished(const QString& path, const BatchPhotoResult& result) {
        (void)path;
        (void)result;
    }
    // An input not admitted as a photo.
    virtual void rejected(const QString& path) { (void)path; }
};

// Runs the job; returns the exit status. stop is polled between photos (Ctrl+C).
int runHeadlessBatch(const BatchArguments& job, Terminal& terminal, const std::atomic<bool>& stop,
                     HeadlessReport* report = nullptr);

// The information lines of a template for --describe; returns the exit status.
int describeTemplate(const QString& path, Terminal& terminal);

} // namespace pellucor
