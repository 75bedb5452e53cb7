#pragma once

// The command line of pellucor-batch, parsed into one job before anything runs.

#include <QString>
#include <QStringList>

#include <optional>

namespace pellucor {

enum class OverwriteMode { Ask, All, Skip };

struct BatchArguments {
    enum class Action { Run, Describe, Help, Version };
    Action action = Action::Run;
    QString templatePath;
    QString outputFolder; // empty: the data folder's "OutputPic/"
    int formatIndex = 1;  // index into the output format list; JPEG by default
    int quality = 98;
    bool keepJpegCompression = false; // --keep-jpeg-compression
    std::optional<int> dpi;
    int jobs = 0; // 0: one per core
    // Nothing given: ask on a terminal, skip without one.
    std::optional<OverwriteMode> overwrite;
    bool upload = false;
    bool quiet = false;
    qint64 memoryLimit = 0; // bytes all workers may take together; 0: half the machine's memory
    int shardIndex = 1;     // --shard K/N: this run's share K of N
    int shardCount = 1;
    QString shardPlan; // --shard-plan FILE: the shares' plan file; empty: one in the output folder
    QStringList inputs;
    QString watchFolder; // --watch: a hot folder instead of inputs
};

struct UsageError {
    QString message;
};

// Throws UsageError with a one-line reason.
BatchArguments parseBatchArguments(const QStringList& arguments);

QString batchUsage();

} // namespace pellucor
