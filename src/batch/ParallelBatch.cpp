/*
 * Spreads one batch over several threads that share a plan, a claim table, a memory budget and a
 * tally. run() marks the photos of other shares as claimed, prepares the folder and makes the
 * plan, then starts one worker, waits until it reports the size of its design, and starts the
 * rest. Each worker loads its own editor and walks the planned list, taking a photo only when it
 * is the first to claim it. One mutex covers the prompts, the observer and the tally; run() sums
 * up the tally without it, after the threads are joined.
 */
#include "batch/ParallelBatch.h"

#include "batch/BatchUploads.h"
#include "batch/PhotoPipeline.h"
#include "editor/EditorEngine.h"
#include "shell/PhotoList.h"
#include "shell/Prompts.h"

#include <QThread>

#include <condition_variable>
#include <optional>
#include <thread>
#include <vector>

namespace pellucor {
namespace {

// A worker's prompts: one question or message at a time reaches the shared prompts.
class WorkerPrompts : public Prompts {
public:
    WorkerPrompts(Prompts& shared, std::mutex& lock) : m_shared(shared), m_lock(lock) {}
    void message(const QString& text, Icon icon) override {
        std::lock_guard<std::mutex> hold(m_lock);
        m_shared.message(text, icon);
    }
    void titledMessage(const QString& title, const QString& text, Icon icon) override {
        std::lock_guard<std::mutex> hold(m_lock);
        m_shared.titledMessage(title, text, icon);
    }
    bool confirm(const QString& text, Icon icon) override {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_shared.confirm(text, icon);
    }
    Answer askOverwrite(const QString& text) override {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_shared.askOverwrite(text);
    }
    void beep() override {}

private:
    Prompts& m_shared;
    std::mutex& m_lock;
};

// Passes a worker's outcomes on, one at a time, and turns a stop into the worker's stop request.
class WorkerObserver : public BatchObserver {
public:
    WorkerObserver(BatchRun& run, BatchObserver& shared, std::mutex& lock, BatchTally& tally,
                   std::atomic<bool>& stop, const std::atomic<bool>* stopFlag)
        : m_run(run), m_shared(shared), m_lock(lock), m_tally(tally), m_stop(stop), m_stopFlag(stopFlag) {}

    void photoFinished(int photo, const BatchPhotoResult& result) override {
        std::lock_guard<std::mutex> hold(m_lock);
        switch (result.outcome) {
        case BatchPhotoOutcome::Written:
            ++m_tally.written;
            if (result.uploadFailed) ++m_tally.uploadFailures;
            break;
        case BatchPhotoOutcome::Skipped:
            ++m_tally.skipped;
            break;
        case BatchPhotoOutcome::Failed:
            ++m_tally.failed;
            break;
        }
        // The observer is called with the lock held, so a slow one holds back the other workers'
        // outcomes and questions.
        m_shared.photoFinished(photo, result);
        // Cancel at a question ends the whole run, not just this worker's part.
        if (result.endsRun) m_stop.store(true);
    }
    // No events are dispatched here: the call serves as the polling point where either flag, the
    // run's own or the caller's, becomes a stop for this worker.
    void letEventsRun() override {
        if (m_stop.load() || (m_stopFlag && m_stopFlag->load())) m_run.requestStop();
    }

private:
    BatchRun& m_run;
    BatchObserver& m_shared;
    std::mutex& m_lock;
    BatchTally& m_tally;
    std::atomic<bool>& m_stop;
    const std::atomic<bool>* m_stopFlag;
};

} // namespace

ShardRange shardRange(int count, int k, int n) {
    // Impossible share numbers give the whole list rather than an empty share.
    if (n < 1 || k < 1 || k > n) return {0, count};
    // Both bounds come from the same formula, so the end of one share is the start of the next and
    // no photo is lost or doubled. With 10 photos and n = 3 the shares are [0, 3), [3, 6) and [6,
    // 10). The product is 64-bit because count * k can exceed an int.
    return {int(qint64(count) * (k - 1) / n), int(qint64(count) * k / n)};
}

ParallelBatch::ParallelBatch(const PhotoList& photos, Prompts& questions, BatchObserver& observer)
    : m_photos(photos), m_questions(questions), m_observer(observer) {}

void ParallelBatch::worker(const ParallelBatchJob& job, const BatchPlan& plan,
                           std::vector<std::atomic<bool>>& claimed, BatchTally& tally,
                           const std::function<void(qint64 designBytes)>& loaded) {
    PhotoList own;
    own.makeThumbnails = false;
    for (int i = 0; i < m_photos.count(); ++i)
        own.appendAdmitted(m_photos.at(i));
    WorkerPrompts prompts(m_questions, m_lock);
    // Per-photo failures come back as outcomes with their reason, not as message boxes.
    EditorEngine editor(nullptr);
    editor.rendersOutputInPlace = true; // nobody looks at this editor's photo after its output
    editor.photoList = &own;
    editor.photoCount = [&own] { return own.count(); };
    if (!job.loadDesign || !job.loadDesign(editor)) {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            ++tally.designFailures;
        }
        // A failure must be reported too: run() waits for the first worker's call before it starts
        // the others.
        if (loaded) loaded(-1);
        return;
    }
    if (loaded) loaded(BatchRun::designMemory(editor.design()));
    BatchRun run(editor, own, prompts);
    run.showsCompletionMessage = false;
    run.memoryBudget = m_budget.get();
    // exchange() returns the old value, so of several workers reaching photo i only the one that
    // saw false gets it.
    run.takesPhoto = [&claimed](int i) { return !claimed[std::size_t(i)].exchange(true); };
    WorkerObserver observer(run, m_observer, m_lock, tally, m_stop, job.stopFlag);
    run.observer = &observer;
    std::unique_ptr<BatchUploader> uploader;
    if (job.inputs.upload && job.makeUploader) uploader = job.makeUploader(prompts);
    run.uploader = uploader.get();
    run.runPlanned(job.inputs, plan);
    if (!run.refusal().isEmpty()) {
        std::lock_guard<std::mutex> hold(m_lock);
        tally.refusal = run.refusal();
    }
}

BatchTally ParallelBatch::run(const ParallelBatchJob& job) {
    // A stop requested before this point is forgotten.
    m_stop.store(false);
    m_budget = std::make_unique<MemoryBudget>(job.memoryLimit > 0 ? job.memoryLimit
                                                                  : MemoryBudget::machineDefault());
    BatchTally tally;
    const int count = m_photos.count();
    if (count == 0) return tally;
    std::vector<std::atomic<bool>> claimed(static_cast<std::size_t>(count));
    // Photos of the other shares are taken already: nobody here claims them.
    const ShardRange share = shardRange(count, job.shardIndex, job.shardCount);
    for (int i = 0; i < count; ++i)
        if (i < share.first || i >= share.end) claimed[std::size_t(i)] = true;
    if (share.size() == 0) return tally;
    if (const QString problem = prepareOutputFolder(job.inputs.outputFolder); !problem.isEmpty()) {
        m_questions.message(problem, Prompts::Icon::Error);
        // The whole share counts as failed, without a photoFinished() call for its photos.
        tally.failed = share.size();
        return tally;
    }
    BatchPlan plan = planBatch(m_photos, job.inputs, job.rename);
    int workers = job.workers > 0 ? job.workers : std::max(1, QThread::idealThreadCount());
    workers = std::clamp(workers, 1, share.size());
    // Set before any thread exists, since the workers read the plan without a lock.
    plan.options.encoderThreads = encoderThreadsBeside(workers);
    // The first worker loads the design alone: what one copy of it holds decides how many more
    // copies the budget takes (the designs of all workers together stay within half of it).
    std::mutex measuring;
    std::condition_variable measured;
    std::optional<qint64> designBytes;
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        worker(job, plan, claimed, tally, [&](qint64 bytes) {
            std::lock_guard<std::mutex> hold(measuring);
            designBytes = bytes;
            measured.notify_all();
        });
    });
    {
        std::unique_lock<std::mutex> hold(measuring);
        // The predicate covers a report that arrives before the wait begins, as well as spurious
        // wakeups.
        measured.wait(hold, [&] { return designBytes.has_value(); });
    }
    // With a limit of 8000 MB and a design of 1000 MB, 8000 / (2 * 1000) allows 4 workers; the
    // clamp keeps at least the one already running. A failed load (-1) or a size of 0 leaves the
    // count as it is, which also avoids a division by zero.
    if (*designBytes > 0)
        workers = int(std::clamp<qint64>(m_budget->limit() / (2 * *designBytes), 1, workers));
    for (int w = 1; w < workers; ++w)
        threads.emplace_back([&] { worker(job, plan, claimed, tally, {}); });
    for (std::thread& t : threads)
        t.join();
    // Photos without an outcome, whether after a stop or because no worker could load the design.
    tally.notReached = share.size() - tally.written - tally.skipped - tally.failed;
    return tally;
}

} // namespace pellucor
