#include "batch/OrderedBatch.h"

#include "batch/BatchUploads.h"
#include "batch/FileManager.h"
#include "batch/MemoryBudget.h"
#include "batch/PhotoPipeline.h"
#include "editor/EditorEngine.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "shell/EventPump.h"
#include "shell/PhotoList.h"
#include "shell/Prompts.h"
#include "shell/Settings.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace pellucor {

namespace {

// What a worker made of one photo.
struct Rendered {
    bool ready = false;
    bool taken = false;
    RenderedPhoto photo;
};

} // namespace

struct OrderedBatch::Shared {
    const OrderedBatchJob* job = nullptr;
    BatchPlan plan;
    std::vector<Photo> photos;
    std::unique_ptr<MemoryBudget> budget;
    std::vector<Rendered> results;
    std::mutex lock;
    std::condition_variable done; // a result is ready
    std::condition_variable room; // a commit made room for rendering ahead
    std::atomic<bool> quitting{false};
    int nextToRender = 0;
    int nextToCommit = 0;
    int ahead = 1;     // photos rendered before their commit, at most
    bool quit = false; // the committing loop has ended
};

OrderedBatch::OrderedBatch(PhotoList& photos, Prompts& prompts) : m_photos(photos), m_prompts(prompts) {}

OrderedBatch::~OrderedBatch() = default;

bool OrderedBatch::preview() const {
    return toggles ? toggles->preview() : false;
}

bool OrderedBatch::upload() const {
    return uploader && (toggles ? toggles->upload() : m_jobUpload);
}

void OrderedBatch::worker(Shared& s) {
    PhotoList own;
    own.makeThumbnails = false;
    for (const Photo& p : s.photos)
        own.appendAdmitted(p);
    EditorEngine editor(nullptr);
    // Nobody looks at this editor's photo after its output (the window shows a copy), so the
    // worker keeps one photo-sized raster and one JPEG buffer from photo to photo.
    editor.rendersOutputInPlace = true;
    editor.photoList = &own;
    editor.photoCount = [&own] { return own.count(); };
    const bool loaded = s.job->loadDesign && s.job->loadDesign(editor);
    std::optional<PhotoWorker> pipeline;
    if (loaded) pipeline.emplace(editor, s.plan, s.budget.get());
    PhotoWorker::Options options;
    options.stop = &s.quitting;
    options.preview = !s.job->previewSize.isEmpty();
    options.previewBox = s.job->previewSize;
    if (toggles) options.newDpi = [toggles = toggles](int started) { return toggles->newDpi(started); };
    const int count = s.plan.count();
    for (;;) {
        int i = 0;
        {
            std::unique_lock<std::mutex> hold(s.lock);
            s.room.wait(hold, [&] {
                return s.quit || s.nextToRender >= count || s.nextToRender < s.nextToCommit + s.ahead;
            });
            if (s.quit || s.nextToRender >= count) return;
            i = s.nextToRender++;
        }
        RenderedPhoto r;
        if (pipeline) {
            r = pipeline->render(i, options);
        } else {
            r.failure.outcome = BatchPhotoOutcome::Failed;
            r.failure.reason = QStringLiteral("the design could not be loaded");
            r.failure.outputPath = s.plan.outputPath(i);
        }
        {
            std::lock_guard<std::mutex> hold(s.lock);
            s.results[size_t(i)].photo = std::move(r);
            s.results[size_t(i)].ready = true;
        }
        s.done.notify_all();
    }
}

BatchPhotoResult OrderedBatch::commit(Shared& s, OutputCommitter& committer, int i) {
    RenderedPhoto r;
    {
        std::unique_lock<std::mutex> hold(s.lock);
        while (!s.results[size_t(i)].ready) {
            // The window stays live while the workers render.
            s.done.wait_for(hold, std::chrono::milliseconds(10));
            hold.unlock();
            letEventsRun();
            hold.lock();
        }
        r = std::move(s.results[size_t(i)].photo);
        s.results[size_t(i)].taken = true;
    }
    if (!r.ok()) return r.failure;
    if (std::optional<BatchPhotoResult> refused = committer.ask(i)) return *refused;
    BatchPhotoResult written = committer.commit(i, r);
    if (written.outcome != BatchPhotoOutcome::Written) return written;
    if (!r.preview.isNull() && preview() && observer) observer->preview(r.preview);
    if (upload()) {
        written.reason = m_upload->upload(written.outputPath, [this] { return m_stop.load(); });
        written.uploadFailed = !written.reason.isEmpty();
        if (written.uploadFailed) ++m_uploadFailures;
    }
    return written;
}

void OrderedBatch::run(const OrderedBatchJob& job) {
    const int count = m_photos.count();
    if (count == 0) return;
    // A second start while events run during a run (a second click on Run) starts nothing.
    const BusyGuard guard(m_running);
    if (!guard) return;
    m_uploadFailures = 0;
    m_completed = 0;
    m_lastCommitted = -1;
    m_openFolderFlag = false;
    m_failures.clear();
    m_stop.store(false);
    m_jobUpload = job.inputs.upload;
    m_upload = std::make_unique<RunUpload>(uploader);
    if (!m_upload->begin(upload())) {
        m_refusal = m_upload->refusal();
        return;
    }
    m_refusal.clear();
    if (observer) observer->busy(true);

    QString lastOutput;
    // The photos of this run that could not keep their JPEG compression (the caller's tally, else
    // the run's own).
    std::shared_ptr<KeepJpegFallbacks> keepJpegFallbacks = job.inputs.keepJpegFallbacks;
    if (!keepJpegFallbacks && job.inputs.options.keepJpegCompression)
        keepJpegFallbacks = std::make_shared<KeepJpegFallbacks>();
    if (const QString problem = prepareOutputFolder(job.inputs.outputFolder); !problem.isEmpty()) {
        m_prompts.message(problem, Prompts::Icon::Error);
    } else {
        Shared s;
        s.job = &job;
        for (int i = 0; i < count; ++i)
            s.photos.push_back(m_photos.at(i));
        s.plan = planBatch(m_photos, job.inputs, job.rename);
        s.plan.keepJpegFallbacks = keepJpegFallbacks;
        s.budget = std::make_unique<MemoryBudget>(job.memoryLimit > 0 ? job.memoryLimit
                                                                      : MemoryBudget::machineDefault());
        s.results.resize(size_t(count));
        int workers = job.workers > 0 ? job.workers : std::max(1, QThread::idealThreadCount());
        workers = std::clamp(workers, 1, count);
        s.plan.options.encoderThreads = encoderThreadsBeside(workers);
        // Each worker may be one photo ahead of its turn; more would only hold more scratch files
        // that a stop throws away.
        s.ahead = workers + 1;
        OutputCommitter committer(s.plan, m_prompts);
        if (observer) observer->progress(0, count);
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([this, &s] { worker(s); });

        for (int i = 0; i < count; ++i) {
            m_photos.setSelection({i});
            if (observer) observer->progress(i + 1, count);
            const BatchPhotoResult result = commit(s, committer, i);
            m_lastCommitted = i;
            {
                std::lock_guard<std::mutex> hold(s.lock);
                s.nextToCommit = i + 1;
            }
            s.room.notify_all();
            lastOutput = result.outputPath;
            if (result.outcome == BatchPhotoOutcome::Failed)
                m_failures.push_back({s.photos[size_t(i)].path, result.reason});
            if (observer) observer->photoFinished(i, result);
            if (result.endsRun) break;
            if (m_stop.load()) break; // written during the stop request: not counted
            if (result.outcome == BatchPhotoOutcome::Written) ++m_completed;
        }
        {
            std::lock_guard<std::mutex> hold(s.lock);
            s.quit = true;
        }
        s.quitting.store(true);
        s.room.notify_all();
        for (std::thread& t : threads)
            t.join();
        // What was rendered ahead of a stop or a Cancel is dropped with its scratch file.
        s.results.clear();
        m_photos.setSelection({0});
    }
    m_lastOutputPath = lastOutput;
    m_openFolderFlag = toggles ? toggles->openFolder() : job.inputs.openFolder;
    // The bar is back at rest before the message: no "Uploading..." behind it or after it.
    if (observer) observer->progress(0, count);
    // Photos that failed are named even when none was written or the folder opens instead.
    // Photos that could not keep their JPEG compression are said too: the person asked for it.
    const QString reencoded = keepJpegFallbacks ? keepJpegFallbacks->windowSummary() : QString();
    if ((m_completed > 0 && !m_openFolderFlag) || !m_failures.empty() || !reencoded.isEmpty()) {
        QString text = m_completed > 0 ? BatchRun::completionMessage(m_completed) : QString();
        if (m_upload->connected() && m_completed > 0) text += QStringLiteral("\n\n") + m_upload->summary();
        if (!m_failures.empty())
            text +=
                (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + BatchRun::failureSummary(m_failures);
        if (!reencoded.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + reencoded;
        m_prompts.message(text, m_failures.empty() ? Prompts::Icon::Information : Prompts::Icon::Warning);
    }
    m_upload->end();
    if (observer) observer->busy(false);
    letEventsRun();
    if (!settingsPath.isEmpty()) {
        try {
            IniFile ini(settingsPath);
            ini.writeString(settings::kSection, settings::kOutputDir, job.inputs.outputFolder);
            ini.writeInteger(settings::kSection, settings::kOutputFormat, job.inputs.formatIndex);
        } catch (const Error& e) {
            m_prompts.message(e.message(), Prompts::Icon::Warning);
        }
    }
    if (m_openFolderFlag && fileManager && !m_lastOutputPath.isEmpty())
        fileManager->showItem(m_lastOutputPath);
}

} // namespace pellucor
