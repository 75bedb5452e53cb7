/*
 * Takes the photos of the list one after another through asking, rendering, writing and, if
 * wanted, uploading. run prepares the folder and plans the names, while runPlanned takes a
 * finished plan; both pass through start, which wraps the work in the busy guard and the upload
 * session, and then main, which calls processOne for each photo it takes. The plan pointer, worker
 * and committer exist only while main runs, so processOne depends on being called from there.
 * Interface events may run between steps, so the stop flag and the toggles are read afresh.
 */
#include "batch/BatchRun.h"

#include "adjustments/FileNameCleaning.h"
#include "batch/BatchUploads.h"
#include "batch/FileManager.h"
#include "batch/MemoryBudget.h"
#include "batch/PhotoPipeline.h"
#include "batch/SaveInFormat.h"
#include "editor/EditorEngine.h"
#include "layers/TImageLayer.h"
#include "platform/Error.h"
#include "platform/ImageCodec.h"
#include "platform/IniFile.h"
#include "shell/EventPump.h"
#include "shell/PhotoList.h"
#include "shell/Prompts.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <exception>
#include <optional>

namespace pellucor {

namespace {

QString extensionOf(const QString& fileName) {
    const int dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

} // namespace

BatchRun::BatchRun(EditorEngine& editor, PhotoList& photos, Prompts& prompts)
    : m_editor(editor), m_photos(photos), m_prompts(prompts) {}

BatchRun::~BatchRun() = default;

QString BatchRun::outputFileName(const QString& photoName, const QString& renamed, const QString& ext) {
    const QString asked = renamed.trimmed();
    // A blank new name, "." or ".." cannot name a file, so the photo keeps its own name.
    const bool own = asked.isEmpty() || asked == QLatin1String(".") || asked == QLatin1String("..");
    const QString name = cleanFileName(own ? photoName : renamed);
    // The extension is that of the file name, never of a folder above it.
    const int dot = name.lastIndexOf(u'.');
    // Only the last extension is replaced: "x.tar.gz" with "jpg" gives "x.tar.jpg". A dot in first
    // place starts the name and not an extension, so ".scan" gives ".scan.jpg".
    return (dot <= 0 ? name : name.left(dot)) + u'.' + ext;
}

// Works in two passes: the first collects the name every photo asks for, the second numbers the
// repeats. With JPEG output, a.png, a.jpg and a_2.jpg ask for a.jpg, a.jpg and a_2.jpg. The second
// photo finds a_2.jpg asked for by the third and becomes a_3.jpg, while the third keeps its name.
std::vector<PlannedOutputName> BatchRun::planOutputNames(const QStringList& photoNames,
                                                         const BatchRenameTable& rename, int formatIndex) {
    const bool keepFormat = formatIndex == kKeepOriginalFormat;
    // kKeepOriginalFormat is tested first, so it is not used as an index into kOutputFormats.
    const QString formatExtension =
        keepFormat ? QString() : QLatin1String(kOutputFormats[size_t(formatIndex)].extension);
    // The first photo's row decides for the whole table: if its new name equals the old one, no
    // photo is renamed.
    const bool renameApplies =
        rename.active && rename.rows.size() > 1 && rename.rows[1].second != rename.rows[1].first;
    std::vector<PlannedOutputName> plan;
    plan.reserve(size_t(photoNames.size()));
    QSet<QString> asked;
    for (int i = 0; i < photoNames.size(); ++i) {
        const QString ext = keepFormat ? extensionOf(photoNames[i]) : formatExtension;
        // Photos beyond the end of the table get an empty new name, which outputFileName turns
        // into their own.
        const QString renamed = renameApplies && size_t(i + 1) < rename.rows.size()
                                    ? rename.rows[size_t(i + 1)].second
                                    : QString();
        const QString wanted = outputFileName(photoNames[i], renamed, ext);
        plan.push_back({wanted, wanted});
        asked.insert(wanted.toLower());
    }
    QSet<QString> taken;
    for (PlannedOutputName& p : plan) {
        // Names are compared in lower case, because A.jpg and a.jpg are one file on a file system
        // that ignores case.
        if (!taken.contains(p.wanted.toLower())) {
            taken.insert(p.wanted.toLower());
            continue;
        }
        const int dot = p.wanted.lastIndexOf(u'.');
        const QString stem = dot <= 0 ? p.wanted : p.wanted.left(dot);
        const QString tail = dot <= 0 ? QString() : p.wanted.mid(dot);
        for (int n = 2;; ++n) {
            const QString candidate = QStringLiteral("%1_%2%3").arg(stem).arg(n).arg(tail);
            const QString key = candidate.toLower();
            if (taken.contains(key) || asked.contains(key)) continue;
            p.name = candidate;
            taken.insert(key);
            break;
        }
    }
    return plan;
}

bool BatchRun::entryExists(const QString& path) {
    const QFileInfo info(path);
    // exists() follows a link and is false when the target is missing, so the link itself is
    // tested as well.
    return info.isSymLink() || info.exists();
}

QString BatchRun::completionMessage(int completed) {
    return QString::number(completed) +
           QStringLiteral(
               " task(s) has been completed, please click the button below to open output folder.");
}

QString BatchRun::failureSummary(const std::vector<BatchFailure>& failures) {
    QString text = QStringLiteral("%1 photo(s) could not be written:").arg(failures.size());
    for (const BatchFailure& f : failures)
        text += QStringLiteral("\n%1: %2").arg(QFileInfo(f.photoPath).fileName(), f.reason);
    return text;
}

QString BatchRun::overwriteQuestion(const QString& outputPath) {
    return QFileInfo(outputPath).fileName() + QStringLiteral("\nalready exist,overwrite currently file?");
}

bool BatchRun::preview() const {
    return toggles ? toggles->preview() : m_inputs.preview;
}
bool BatchRun::openFolder() const {
    return toggles ? toggles->openFolder() : m_inputs.openFolder;
}
bool BatchRun::upload() const {
    // Without an uploader the answer is false, whatever the toggles or inputs say.
    return uploader && (toggles ? toggles->upload() : m_inputs.upload);
}

void BatchRun::run(const BatchInputs& inputs, const BatchRenameTable& rename) {
    start(inputs, [&] {
        // A folder problem leaves only this lambda: start still ends the upload session and
        // reports that the run is no longer busy.
        if (const QString problem = prepareOutputFolder(inputs.outputFolder); !problem.isEmpty()) {
            m_prompts.message(problem, Prompts::Icon::Error);
            return;
        }
        const BatchPlan plan = planBatch(m_photos, inputs, rename);
        main(plan);
    });
}

void BatchRun::runPlanned(const BatchInputs& inputs, const BatchPlan& plan) {
    start(inputs, [&] { main(plan); });
}

void BatchRun::start(const BatchInputs& inputs, const std::function<void()>& work) {
    if (m_photos.count() == 0) return;
    // A second start while events run during a run (a second click on Run) starts nothing.
    const BusyGuard guard(m_running);
    if (!guard) return;
    // Must be set before upload() is called below, which falls back on m_inputs when there are no
    // toggles.
    m_inputs = inputs;
    m_openFolderFlag = false;
    m_upload = std::make_unique<RunUpload>(uploader);
    if (!m_upload->begin(upload())) {
        // A refused upload session ends the start before the observer hears of a run; the reason
        // stays in m_refusal.
        m_refusal = m_upload->refusal();
        return;
    }
    m_refusal.clear();
    if (observer) observer->busy(true);
    const int remembered = m_editor.currentPhotoIndex;
    work();
    // Rendering goes through the shared editor, so its current photo is put back to what it was
    // before the run.
    m_editor.currentPhotoIndex = remembered;
    m_upload->end();
    if (observer) observer->busy(false);
    letEventsRun();

    if (!settingsPath.isEmpty()) {
        try {
            IniFile ini(settingsPath);
            ini.writeString(settings::kSection, settings::kOutputDir, inputs.outputFolder);
            ini.writeInteger(settings::kSection, settings::kOutputFormat, inputs.formatIndex);
        } catch (const Error& e) {
            // The photos are already dealt with by now, so settings that cannot be saved bring a
            // warning and nothing more.
            m_prompts.message(e.message(), Prompts::Icon::Warning);
        }
    }
    // Only main sets the flag, so a run that failed at preparing its folder opens nothing.
    if (m_openFolderFlag && fileManager && !m_lastOutputPath.isEmpty())
        fileManager->showItem(m_lastOutputPath);
}

void BatchRun::main(const BatchPlan& plan) {
    // A stop left over from an earlier run would end this one before its first photo.
    m_stop.store(false);
    // A ready-made plan may cover fewer photos than the list holds: with 8 names for 10 photos, 8
    // are processed.
    const int count = std::min(m_photos.count(), plan.count());
    progress(0, count);
    m_completed = 0;
    m_plan = &plan;
    m_worker = std::make_unique<PhotoWorker>(m_editor, plan, memoryBudget);
    m_committer = std::make_unique<OutputCommitter>(plan, m_prompts);

    QString outputPath;
    // The list is counted again each round, because events handled during the run may have
    // shortened it.
    for (int i = 0; i < count && i < m_photos.count(); ++i) {
        if (m_stop.load()) break;
        if (takesPhoto && !takesPhoto(i)) continue;
        progress(i + 1, count);
        const BatchPhotoResult result = processOne(i);
        // Photos without a path leave the last known one in place, and that is what the file
        // manager is shown.
        if (!result.outputPath.isEmpty()) outputPath = result.outputPath;
        if (observer) observer->photoFinished(i, result);
        // Tested after photoFinished, so the front end also hears about the photo that ended the
        // run.
        if (result.endsRun) break;
        if (result.outcome != BatchPhotoOutcome::Written) continue;
        if (m_stop.load()) break; // written during the stop request: not counted
        ++m_completed;
    }
    // Both were built on the plan, which belongs to the caller, so neither they nor the pointer
    // may outlast this call.
    m_worker.reset();
    m_committer.reset();
    m_plan = nullptr;
    // processOne moved the selection from photo to photo; it returns to the first one, if the list
    // still has any.
    if (m_photos.count() > 0) m_photos.setSelection({0});
    m_lastOutputPath = outputPath;
    m_openFolderFlag = openFolder();
    // The message invites the user to open the folder, so it is left out when the folder is about
    // to open by itself.
    if (m_completed > 0 && !m_openFolderFlag && showsCompletionMessage) {
        QString text = completionMessage(m_completed);
        if (m_upload->connected()) text += QStringLiteral("\n\n") + m_upload->summary();
        m_prompts.message(text, Prompts::Icon::Information);
    }
    letEventsRun();
    progress(0, count);
}

BatchPhotoResult BatchRun::processOne(int i) {
    m_photoIndex = i;
    m_photos.setSelection({i});
    // Taken from the planned name, so it is the output's extension and not the source photo's.
    m_targetExtension = extensionOf(m_plan->names.at(size_t(i)).name);
    // Asked before the work: a photo that is not to be written is not rendered either.
    if (std::optional<BatchPhotoResult> refused = m_committer->ask(i)) return *refused;
    PhotoWorker::Options options;
    options.stop = &m_stop;
    options.gifProgress = {[this](int v, int m) { progress(v, m); }, [this] { letEventsRun(); }, i + 1,
                           m_photos.count()};
    options.preview = preview() && observer;
    RenderedPhoto rendered = m_worker->render(i, options);
    letEventsRun();
    BatchPhotoResult result = m_committer->commit(i, rendered);
    if (result.outcome != BatchPhotoOutcome::Written) return result;
    // preview() is asked a second time because the user may have unticked it while the photo was
    // rendered.
    if (!rendered.preview.isNull() && preview() && observer) observer->preview(rendered.preview);
    rendered.preview = QImage(); // the worker's raster takes the next photo without a copy
    if (upload()) {
        result.reason = m_upload->upload(result.outputPath, [this] { return m_stop.load(); });
        // An empty reason means success. A failed upload leaves the outcome at Written, so main
        // still counts the photo as completed.
        result.uploadFailed = !result.reason.isEmpty();
    }
    return result;
}

qint64 BatchRun::designMemory(const Design& design) {
    // What the design holds apart from any photo: each layer's source picture and its raster as
    // last laid (an image layer also keeps its picture as loaded).
    qint64 bytes = 0;
    auto add = [&bytes](const TLayer& layer) {
        // With 4 bytes per pixel, a 1000 by 500 picture takes 2,000,000 bytes; an image layer
        // whose source, raster and loaded picture all have that size adds 6,000,000.
        bytes += layer.Src.sizeInBytes();
        if (layer.Layer) bytes += layer.Layer->Bitmap.sizeInBytes();
        if (const auto* image = dynamic_cast<const TImageLayer*>(&layer))
            bytes += image->Src_bak.sizeInBytes();
    };
    for (const auto& layer : design.layers)
        add(*layer);
    // The frame is held apart from the layers list, so the loop above does not count it.
    if (design.frame) add(*design.frame);
    return bytes;
}

} // namespace pellucor
