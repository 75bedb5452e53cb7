#include "batch/OrderedBatch.h"

#include "adjustments/BoxResample.h"
#include "batch/BatchUploads.h"
#include "batch/FileManager.h"
#include "batch/SaveInFormat.h"
#include "editor/EditorEngine.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "shell/EventPump.h"
#include "shell/PhotoList.h"
#include "shell/Prompts.h"
#include "shell/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include <signal.h>

namespace pellucor {

namespace {

QString extensionOf(const QString& fileName) {
    const int dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

BatchPhotoResult outcome(BatchPhotoOutcome kind, QString reason, QString outputPath, bool endsRun = false) {
    BatchPhotoResult r;
    r.outcome = kind;
    r.reason = std::move(reason);
    r.outputPath = std::move(outputPath);
    r.endsRun = endsRun;
    return r;
}

// Scratch files ".pellucor-<pid>-<n>.<ext>" that a run of a process no longer alive left in
// folder (it crashed or was killed between render and commit) are removed. A live process's are
// never touched, nor files that only look similar.
void removeScratchOfDeadRuns(const QString& folder) {
    static const QRegularExpression scratchName(QStringLiteral("^\\.pellucor-(\\d+)-\\d+\\.[^.]+$"));
    const QStringList found =
        QDir(folder).entryList({QStringLiteral(".pellucor-*")}, QDir::Files | QDir::Hidden);
    for (const QString& name : found) {
        const QRegularExpressionMatch m = scratchName.match(name);
        if (!m.hasMatch()) continue;
        bool ok = false;
        const qint64 pid = m.captured(1).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid() ||
            pid > std::numeric_limits<pid_t>::max())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue; // alive, or not ours to judge
        QFile::remove(folder + name);
    }
}

// What a worker made of one photo.
struct Rendered {
    bool ready = false;
    bool ok = false;
    QString reason;  // why not ok
    QString scratch; // the encoded file, waiting for its commit
    QImage preview;  // null for GIF outputs
};

// The preview of an output, fitted into box (never enlarged). A smooth scale over every pixel of
// 12 MP costs more than the rest of the photo's render, so it samples a picture twice the
// preview's size and smooths that down.
QImage previewOf(const QImage& out, QSize box) {
    if (box.isEmpty()) return {};
    const QSize fit = out.size().scaled(box, Qt::KeepAspectRatio);
    if (fit.isEmpty() || fit.width() >= out.width()) return out.copy();
    const QImage sampled = 2 * fit.width() < out.width()
                               ? out.scaled(2 * fit, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                               : out;
    return sampled.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

struct OrderedBatch::Shared {
    const OrderedBatchJob* job = nullptr;
    QString folder; // with a trailing slash
    std::vector<PlannedOutputName> names;
    std::vector<Photo> photos;
    std::vector<Rendered> results;
    std::mutex lock;
    std::condition_variable done; // a result is ready
    std::condition_variable room; // a commit made room for rendering ahead
    int nextToRender = 0;
    int nextToCommit = 0;
    int ahead = 1;     // photos rendered before their commit, at most
    bool quit = false; // the committing loop has ended

    QString outputPath(int i) const { return folder + names[size_t(i)].name; }
    // Hidden, beside the output, with the output's extension (the encoder picks its format by it).
    QString scratchPath(int i) const {
        return folder + QStringLiteral(".pellucor-%1-%2.%3")
                            .arg(QCoreApplication::applicationPid())
                            .arg(i)
                            .arg(extensionOf(names[size_t(i)].name));
    }
};

OrderedBatch::OrderedBatch(PhotoList& photos, Prompts& prompts) : m_photos(photos), m_prompts(prompts) {}

bool OrderedBatch::preview() const {
    return toggles ? toggles->preview() : false;
}

bool OrderedBatch::upload() const {
    return uploader && m_uploadConnected && (toggles ? toggles->upload() : true);
}

void OrderedBatch::worker(Shared& s) {
    PhotoList own;
    own.makeThumbnails = false;
    for (const Photo& p : s.photos)
        own.appendAdmitted(p);
    EditorEngine editor(nullptr);
    // Nobody looks at this editor's photo after its output (the window shows a copy), so the
    // worker keeps one photo-sized raster and one JPEG buffer from photo to photo, as headless
    // workers do.
    editor.rendersOutputInPlace = true;
    QByteArray encodeBuffer;
    editor.photoList = &own;
    editor.photoCount = [&own] { return own.count(); };
    const bool loaded = s.job->loadDesign && s.job->loadDesign(editor);
    const int count = int(s.photos.size());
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
        Rendered r;
        const QString photoPath = s.photos[size_t(i)].path;
        const QString scratch = s.scratchPath(i);
        try {
            if (!loaded) throw Error(QStringLiteral("the design could not be loaded"));
            editor.currentPhotoIndex = i;
            const RenderResult shown = editor.showpic(photoPath, RenderPurpose::Output);
            if (!shown) throw Error(shown.reason);
            const RenderResult rendered = editor.SavePicRead(photoPath, s.outputPath(i), false, false);
            if (!rendered) throw Error(rendered.reason);
            if (extensionOf(s.names[size_t(i)].name).toLower() != QLatin1String("gif"))
                r.preview = previewOf(editor.outputPicture(), s.job->previewSize);
            SaveHooks hooks;
            hooks.exifBatchEdits = s.job->inputs.exifBatchEdits;
            hooks.encodeBuffer = &encodeBuffer;
            saveInFormat(editor, photoPath, scratch, s.job->inputs.formatIndex, s.job->inputs.options, hooks);
            r.ok = true;
            r.scratch = scratch;
        } catch (const std::exception& e) {
            QFile::remove(scratch);
            r.ok = false;
            r.reason = failureText(e);
            r.preview = QImage();
        }
        {
            std::lock_guard<std::mutex> hold(s.lock);
            r.ready = true;
            s.results[size_t(i)] = std::move(r);
        }
        s.done.notify_all();
    }
}

BatchPhotoResult OrderedBatch::commit(Shared& s, int i) {
    Rendered r;
    {
        std::unique_lock<std::mutex> hold(s.lock);
        while (!s.results[size_t(i)].ready) {
            // The window stays live while the workers render.
            s.done.wait_for(hold, std::chrono::milliseconds(10));
            hold.unlock();
            letEventsRun();
            hold.lock();
        }
        r = std::move(s.results[size_t(i)]);
        s.results[size_t(i)] = Rendered{};
        s.results[size_t(i)].ready = true; // taken: nothing left to drop
    }
    const QString photoPath = s.photos[size_t(i)].path;
    const QString outputPath = s.outputPath(i);
    if (!r.ok) return outcome(BatchPhotoOutcome::Failed, r.reason, outputPath);

    const bool exists = outputPath == photoPath || BatchRun::entryExists(outputPath);
    if (exists && m_lastAnswer != int(Prompts::Answer::YesToAll)) {
        const Prompts::Answer answer = m_prompts.askOverwrite(BatchRun::overwriteQuestion(outputPath));
        if (answer == Prompts::Answer::Cancel || answer == Prompts::Answer::No ||
            answer == Prompts::Answer::NoToAll) {
            QFile::remove(r.scratch);
            if (answer == Prompts::Answer::Cancel)
                return outcome(BatchPhotoOutcome::Skipped,
                               QStringLiteral("cancelled at the overwrite question"), outputPath, true);
            return outcome(BatchPhotoOutcome::Skipped, QStringLiteral("%1 exists already").arg(outputPath),
                           outputPath);
        }
        m_lastAnswer = int(answer);
    }
    // rename() replaces a link itself, never the file it points to, and replaces an existing file
    // in one step: a reader never sees half an output.
    if (std::rename(QFile::encodeName(r.scratch).constData(), QFile::encodeName(outputPath).constData()) !=
        0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(r.scratch);
        return outcome(BatchPhotoOutcome::Failed,
                       QStringLiteral("%1: cannot be written: %2").arg(outputPath, why), outputPath);
    }
    if (!r.preview.isNull() && preview() && observer) observer->preview(r.preview);
    BatchPhotoResult written = outcome(BatchPhotoOutcome::Written, {}, outputPath);
    if (upload()) {
        written.reason = uploader->upload(outputPath, [this] { return m_stop.load(); });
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
    m_refusal.clear();
    m_uploadConnected = false;
    m_uploadFailures = 0;
    m_completed = 0;
    m_lastAnswer = -1;
    m_lastCommitted = -1;
    m_openFolderFlag = false;
    m_stop.store(false);
    if (uploader && (toggles ? toggles->upload() : job.inputs.upload)) {
        if (!uploader->begin()) {
            m_refusal = uploader->lastFailure();
            return;
        }
        m_uploadConnected = true;
    }
    if (observer) observer->busy(true);

    QString lastOutput;
    const QString& folder = job.inputs.outputFolder;
    if (folder.isEmpty()) {
        m_prompts.message(QStringLiteral("Please select output folder!"), Prompts::Icon::Error);
    } else if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        m_prompts.message(QStringLiteral("Error! current path is disabled!"), Prompts::Icon::Error);
    } else {
        Shared s;
        s.job = &job;
        s.folder = folder.endsWith(u'/') ? folder : folder + u'/';
        removeScratchOfDeadRuns(s.folder);
        QStringList names;
        for (int i = 0; i < count; ++i) {
            s.photos.push_back(m_photos.at(i));
            names << m_photos.at(i).name;
        }
        s.names = BatchRun::planOutputNames(names, job.rename, job.inputs.formatIndex);
        s.results.resize(size_t(count));
        int workers = job.workers > 0 ? job.workers : std::max(1, QThread::idealThreadCount());
        workers = std::clamp(workers, 1, count);
        // Each worker may be one photo ahead of its turn; more would only hold more scratch files
        // that a stop throws away.
        s.ahead = workers + 1;
        if (observer) observer->progress(0, count);
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([this, &s] { worker(s); });

        for (int i = 0; i < count; ++i) {
            m_photos.setSelection({i});
            if (observer) observer->progress(i + 1, count);
            const BatchPhotoResult result = commit(s, i);
            m_lastCommitted = i;
            {
                std::lock_guard<std::mutex> hold(s.lock);
                s.nextToCommit = i + 1;
            }
            s.room.notify_all();
            lastOutput = result.outputPath;
            if (observer) observer->photoFinished(i, result);
            if (result.endsRun) break;
            if (m_stop.load()) break; // written during the stop request: not counted
            if (result.outcome == BatchPhotoOutcome::Written) ++m_completed;
        }
        {
            std::lock_guard<std::mutex> hold(s.lock);
            s.quit = true;
        }
        s.room.notify_all();
        for (std::thread& t : threads)
            t.join();
        // What was rendered ahead of a stop or a Cancel is dropped.
        for (const Rendered& r : s.results)
            if (!r.scratch.isEmpty()) QFile::remove(r.scratch);
        m_photos.setSelection({0});
    }
    m_lastOutputPath = lastOutput;
    m_openFolderFlag = toggles ? toggles->openFolder() : job.inputs.openFolder;
    if (m_completed > 0 && !m_openFolderFlag) {
        QString text = BatchRun::completionMessage(m_completed);
        if (m_uploadConnected) text += QStringLiteral("\n\n") + uploader->summary();
        m_prompts.message(text, Prompts::Icon::Information);
    }
    if (m_uploadConnected) uploader->end();
    if (observer) {
        observer->progress(0, count);
        observer->busy(false);
    }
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
