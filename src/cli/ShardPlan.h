#pragma once

// The plan that the shares of one sharded batch (--shard K/N, run on several machines) must agree
// on: the admitted photos in order and the output name of each. The first share to start writes it
// into a plan file (by default in the output folder); every other share reads it, leaves out of
// its inputs the outputs the batch writes (an output folder inside an input folder), and refuses
// to run when its own plan differs, since its share of positions would then name other photos.

#include <QString>
#include <QStringList>

#include <optional>

namespace pellucor {

struct ShardPlan {
    QStringList inputs;  // the admitted photos' paths, in order
    QStringList outputs; // the planned output file name of each, in the same order
    int shares = 1;

    // SHA-256 over inputs, outputs and shares, in hexadecimal.
    QString fingerprint() const;
    // The plan file's bytes, and back; read() is empty for a file that is no plan.
    QByteArray bytes() const;
    static std::optional<ShardPlan> read(const QByteArray& bytes);
};

// The plan file of a batch writing into outputFolder when --shard-plan names none.
QString defaultShardPlanPath(const QString& outputFolder);

// The plan file's plan, or nothing when there is no file. Throws pellucor::Error when it cannot be
// read or is no plan.
std::optional<ShardPlan> readShardPlan(const QString& path);

// Writes plan to path unless a plan is there already (another share was first): then that one is
// returned and nothing is written. The file appears whole or not at all, never through a link.
// Throws pellucor::Error when it can be neither written nor read.
std::optional<ShardPlan> publishShardPlan(const QString& path, const ShardPlan& plan);

// Candidates less the files that the plan's batch writes into outputFolder and that are none of
// its inputs: outputs of earlier shares are never taken as photos.
QStringList withoutPlannedOutputs(const QStringList& candidates, const ShardPlan& plan,
                                  const QString& outputFolder);

} // namespace pellucor
