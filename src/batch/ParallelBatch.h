#pragma once

// A batch over several workers: each worker is a thread with its own editor loaded with the same
// design and its own copy of the photo list, running the photo pipeline (PhotoPipeline.h) over one
// plan made before the work starts; the workers claim photos from one shared table, so every photo
// is processed once under the name a single run would give. The headless batch runs on it.

#include "batch/BatchRun.h"
#include "batch/MemoryBudget.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace pellucor {

class BatchUploader;
struct BatchPlan;
class EditorEngine;
class PhotoList;
class Prompts;

struct ParallelBatchJob {
    BatchInputs inputs;
    BatchRenameTable rename;
    int workers = 0; // 0: one per core; never more than photos
    // Puts the design into a worker's editor (on that worker's thread); false: the worker gives up
    // and leaves its photos to the others.
    std::function<bool(EditorEngine& editor)> loadDesign;
    // Makes a worker's uploader (on its thread) when inputs.upload is set; its messages go to prompts.
    std::function<std::unique_ptr<BatchUploader>(Prompts& prompts)> makeUploader;
    // Polled between photos, besides requestStop(); may be null.
    const std::atomic<bool>* stopFlag = nullptr;
    // The memory all workers together may take; 0: MemoryBudget::machineDefault().
    qint64 memoryLimit = 0;
    // This run's share of the photos: share shardIndex (1-based) of shardCount equal runs of the
    // list, split by position. Names are decided over the whole list, so shards run on several
    // machines write together exactly what one run would write.
    int shardIndex = 1;
    int shardCount = 1;
};

// The photos [first, end) of share k (1-based) of n of a list of count photos.
struct ShardRange {
    int first = 0;
    int end = 0;
    int size() const { return end - first; }
};
ShardRange shardRange(int count, int k, int n);

struct BatchTally {
    int written = 0;
    int skipped = 0;
    int failed = 0;
    int notReached = 0;     // a stop or a cancelled question ended the run before them
    int uploadFailures = 0; // written photos whose upload failed
    int designFailures = 0; // workers that could not load the design
    QString refusal;        // why a worker's run did not start (its upload could not connect)
};

class ParallelBatch {
public:
    // photos: the admitted photos (copied into each worker). questions: where the overwrite
    // questions and the workers' messages go, one at a time. observer: told of every photo's
    // outcome, one call at a time, from the worker that processed it.
    ParallelBatch(const PhotoList& photos, Prompts& questions, BatchObserver& observer);

    // Runs the job to its end and returns what became of the photos.
    BatchTally run(const ParallelBatchJob& job);
    // Any thread: every worker stops after the photo it is on.
    void requestStop() { m_stop.store(true); }

private:
    // loaded, when given, is told the bytes the loaded design holds (-1 when it could not be loaded).
    void worker(const ParallelBatchJob& job, const BatchPlan& plan, std::vector<std::atomic<bool>>& claimed,
                BatchTally& tally, const std::function<void(qint64 designBytes)>& loaded);

    const PhotoList& m_photos;
    Prompts& m_questions;
    BatchObserver& m_observer;
    std::mutex m_lock; // over m_questions, m_observer and the tally
    std::atomic<bool> m_stop{false};
    std::unique_ptr<MemoryBudget> m_budget;
};

} // namespace pellucor
