/*
 * Takes a photo from its source to its output name in two separate steps, so that rendering can
 * run on many threads while names are settled elsewhere. planBatch() fixes paths, names and
 * options up front; PhotoWorker::render() reserves memory, renders and encodes into an AtomicFile
 * that is not yet in place; OutputCommitter asks about existing names and moves the file onto its
 * name. The two steps are joined by RenderedPhoto, which carries either the file or a ready-made
 * failure. RunUpload tracks one connection for the whole run, from begin() to end().
 */
#include "batch/PhotoPipeline.h"

#include "batch/BatchUploads.h"
#include "batch/KeepJpegCompression.h"
#include "batch/MemoryBudget.h"
#include "batch/SaveInFormat.h"
#include "editor/EditorEngine.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/ImageCodec.h"
#include "shell/PhotoList.h"
#include "shell/Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace pellucor {

namespace {

BatchPhotoResult outcome(BatchPhotoOutcome kind, QString reason, QString outputPath, bool endsRun = false) {
    BatchPhotoResult r;
    r.outcome = kind;
    r.reason = std::move(reason);
    r.outputPath = std::move(outputPath);
    r.endsRun = endsRun;
    return r;
}

// The preview of an output, fitted into box (never enlarged). A smooth scale over every pixel of
// 12 MP costs more than the rest of the photo's render, so it samples a picture twice the
// preview's size and smooths that down.
QImage previewOf(const QImage& out, QSize box) {
    // An empty box means no fitting: the picture comes back at full size.
    if (box.isEmpty()) return out;
    const QSize fit = out.size().scaled(box, Qt::KeepAspectRatio);
    // A very thin picture can round to a side of 0, as 4000x1 fitted into 400x400 does; it is
    // copied unscaled, like one that already fits.
    if (fit.isEmpty() || fit.width() >= out.width()) return out.copy();
    // 4000x3000 in a 400x400 box fits as 400x300, so it is sampled at 800x600 and then smoothed
    // down. At 700 pixels wide the doubled 800 would enlarge it, so the smooth scale works on the
    // original.
    const QImage sampled = 2 * fit.width() < out.width()
                               ? out.scaled(2 * fit, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                               : out;
    return sampled.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Goes by the output name, so a photo that keeps its own format is covered as well.
bool writesJpeg(const QString& outputPath) {
    const QString ext = QFileInfo(outputPath).suffix().toLower();
    return ext == QLatin1String("jpg") || ext == QLatin1String("jpeg");
}

} // namespace

bool BatchPlan::writesGif(int photo) const {
    return QFileInfo(names[size_t(photo)].name).suffix().toLower() == QLatin1String("gif");
}

// An empty result means the folder is there; otherwise the text is the message to show. Missing
// parent folders are created too.
QString prepareOutputFolder(const QString& folder) {
    if (folder.isEmpty()) return QStringLiteral("Please select output folder!");
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return QStringLiteral("Error! current path is disabled!");
    AtomicFile::removeAbandoned(folder);
    return {};
}

int encoderThreadsBeside(int workers) {
    // Rounds down but never below 1: 8 cores give 2 threads each beside 3 workers, and 1 each
    // beside 16. The inner max keeps a worker count of 0 from dividing by zero.
    return std::max(1, QThread::idealThreadCount() / std::max(1, workers));
}

BatchPlan planBatch(const PhotoList& photos, const BatchInputs& inputs, const BatchRenameTable& rename) {
    BatchPlan plan;
    plan.folder = inputs.outputFolder.endsWith(u'/') ? inputs.outputFolder : inputs.outputFolder + u'/';
    QStringList names;
    // Paths and names are gathered in list order, so one photo index serves both, here and in the
    // render and commit steps.
    for (int i = 0; i < photos.count(); ++i) {
        plan.photoPaths << photos.at(i).path;
        names << photos.at(i).name;
    }
    plan.names = BatchRun::planOutputNames(names, rename, inputs.formatIndex);
    plan.formatIndex = inputs.formatIndex;
    plan.options = inputs.options;
    plan.exifBatchEdits = inputs.exifBatchEdits;
    plan.keepJpegFallbacks = inputs.keepJpegFallbacks;
    return plan;
}

// Defaulted here, where AtomicFile is a complete type, which deleting the held file requires.
RenderedPhoto::RenderedPhoto() = default;
RenderedPhoto::RenderedPhoto(RenderedPhoto&&) noexcept = default;
RenderedPhoto& RenderedPhoto::operator=(RenderedPhoto&&) noexcept = default;
RenderedPhoto::~RenderedPhoto() = default;

// The design must be loaded before this is constructed: its memory is measured once and added to
// the need of each photo. The editor has to outlive the worker, because the destructor ends the
// output run begun here.
PhotoWorker::PhotoWorker(EditorEngine& editor, const BatchPlan& plan, MemoryBudget* budget)
    : m_editor(editor), m_plan(plan), m_budget(budget),
      m_designBytes(BatchRun::designMemory(editor.design())) {
    m_editor.beginOutputRun();
}

PhotoWorker::~PhotoWorker() {
    m_editor.endOutputRun();
}

// Standard exceptions do not leave this method; they come back as a Failed result in
// rendered.failure. The output name itself is not touched before commit().
RenderedPhoto PhotoWorker::render(int i, const Options& options) {
    RenderedPhoto rendered;
    const QString& photoPath = m_plan.photoPaths[i];
    const QString outputPath = m_plan.outputPath(i);
    try {
        // Declared outside the budget block so that it lasts through decoding, rendering and
        // encoding, until the try block is left by return or by exception.
        std::optional<MemoryReservation> reservation;
        if (m_budget) {
            // The header tells the size; a header that cannot be read fails below with its reason.
            QSize size;
            try {
                const ImageInfo info = probe(photoPath);
                size = QSize(info.width, info.height);
            } catch (const Error&) {
            }
            const qint64 need = photoMemoryNeed(size) + m_designBytes;
            // Checked before waiting: a need the budget refuses outright fails at once and is
            // flagged overMemoryBudget.
            if (const QString why = m_budget->refusal(need); !why.isEmpty()) {
                rendered.failure = outcome(BatchPhotoOutcome::Failed, why, outputPath);
                rendered.failure.overMemoryBudget = true;
                return rendered;
            }
            // Blocks until there is room. Giving up here is due to a stop, not to the photo, hence
            // Skipped and not Failed.
            if (!m_budget->acquire(need, options.stop)) {
                rendered.failure = outcome(BatchPhotoOutcome::Skipped,
                                           QStringLiteral("stopped while waiting for memory"), outputPath);
                return rendered;
            }
            reservation.emplace(*m_budget, need);
        }
        m_editor.currentPhotoIndex = i;
        // A copy for this photo, because the plan is shared between workers; the changes below do
        // not reach the next photo.
        OutputOptions saveOptions = m_plan.options;
        if (options.newDpi) saveOptions.new_dpi = options.newDpi(saveOptions.new_dpi);
        SaveHooks hooks;
        hooks.exifBatchEdits = m_plan.exifBatchEdits;
        hooks.keepJpegFallbacks = m_plan.keepJpegFallbacks.get();
        hooks.gifProgress = options.gifProgress;
        hooks.encodeBuffer = &m_encodeBuffer;
        if (saveOptions.keepJpegCompression && writesJpeg(outputPath)) {
            // Only the pixels under the marks are decoded; a photo that cannot keep its
            // compression is rendered whole below and written the ordinary way.
            auto file = std::make_unique<AtomicFile>(outputPath);
            QImage preview;
            const KeepJpegOutcome kept =
                renderKeepingJpeg(m_editor, photoPath, *file, saveOptions, hooks,
                                  options.preview ? &preview : nullptr, options.previewBox);
            if (kept.written) {
                if (options.preview) rendered.preview = previewOf(preview, options.previewBox);
                rendered.file = std::move(file);
                return rendered;
            }
            if (hooks.keepJpegFallbacks) hooks.keepJpegFallbacks->add(kept.reason);
            // The ordinary save below must not try the same thing again. The scratch file of this
            // attempt is destroyed with this block, before another is made for the same output.
            saveOptions.keepJpegCompression = false;
        }
        // The order matters: showpic() loads the photo, SavePicRead() lays the output, and
        // outputPicture() is read after both.
        const RenderResult shown = m_editor.showpic(photoPath, RenderPurpose::Output);
        // Undecodable: never save the previous photo under this one's name.
        if (!shown) throw Error(shown.reason);
        if (const RenderResult laid = m_editor.SavePicRead(photoPath, outputPath, false, false); !laid)
            throw Error(laid.reason);
        if (options.preview && !m_plan.writesGif(i))
            rendered.preview = previewOf(m_editor.outputPicture(), options.previewBox);
        auto file = std::make_unique<AtomicFile>(outputPath);
        saveInFormat(m_editor, photoPath, *file, m_plan.formatIndex, saveOptions, hooks);
        rendered.file = std::move(file);
    } catch (const std::exception& e) {
        // Drops whatever was produced before the exception, so a failed photo carries neither a
        // file nor a preview.
        rendered.file.reset();
        rendered.preview = QImage();
        QString reason = failureText(e);
        // The scratch file's own failures name no file: say which output it was.
        if (!reason.contains(outputPath) && !reason.contains(photoPath))
            reason = QStringLiteral("%1: %2").arg(outputPath, reason);
        rendered.failure = outcome(BatchPhotoOutcome::Failed, reason, outputPath);
    }
    return rendered;
}

// One flag per photo, all 0 at first: no existing file may be replaced until ask() has allowed it
// for that photo.
OutputCommitter::OutputCommitter(const BatchPlan& plan, Prompts& prompts)
    : m_plan(plan), m_prompts(prompts), m_mayReplace(size_t(plan.count()), 0) {}

// An empty optional means go on; a result means the photo is not to be written. A photo whose
// output is its own source path counts as existing without a look at the disk. When the name is
// free the flag stays 0, so commit() will still refuse to replace a file that appears later.
std::optional<BatchPhotoResult> OutputCommitter::ask(int i) {
    const QString outputPath = m_plan.outputPath(i);
    const bool exists = outputPath == m_plan.photoPaths[i] || BatchRun::entryExists(outputPath);
    if (!exists) return std::nullopt;
    // Yes covers this photo only, while YesToAll is remembered and silences the question for the
    // rest of the run.
    if (m_lastAnswer != int(Prompts::Answer::YesToAll)) {
        const Prompts::Answer answer = m_prompts.askOverwrite(BatchRun::overwriteQuestion(outputPath));
        if (answer == Prompts::Answer::Cancel)
            return outcome(BatchPhotoOutcome::Skipped, QStringLiteral("cancelled at the overwrite question"),
                           outputPath, true);
        if (answer == Prompts::Answer::No || answer == Prompts::Answer::NoToAll) {
            BatchPhotoResult kept = outcome(BatchPhotoOutcome::Skipped,
                                            QStringLiteral("%1 exists already").arg(outputPath), outputPath);
            kept.keptExisting = true;
            return kept;
        }
        m_lastAnswer = int(answer);
    }
    m_mayReplace[size_t(i)] = 1;
    return std::nullopt;
}

// Consumes rendered.file on each path that reaches the move, whether it succeeds or not. A photo
// that failed to render passes its own failure through.
BatchPhotoResult OutputCommitter::commit(int i, RenderedPhoto& rendered) {
    const QString outputPath = m_plan.outputPath(i);
    if (!rendered.ok()) return rendered.failure;
    try {
        // The rename replaces a link at the name itself, never the file it points to, and an
        // existing file in one step: a reader never sees half an output.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (m_mayReplace[size_t(i)]) {
                rendered.file->commit();
                rendered.file.reset();
                return outcome(BatchPhotoOutcome::Written, {}, outputPath);
            }
            // If the name was taken meanwhile, this returns false and ask() is called; after a Yes
            // the flag is set and the next attempt replaces the file. If the name is free again by
            // then, the flag stays 0 and the next attempt is again one that replaces nothing.
            // Three attempts bound that loop.
            if (rendered.file->commitIfAbsent()) {
                rendered.file.reset();
                return outcome(BatchPhotoOutcome::Written, {}, outputPath);
            }
            // Something took the name while the photo was rendered: asked about like any other.
            if (std::optional<BatchPhotoResult> refused = ask(i)) {
                rendered.file.reset();
                return *refused;
            }
        }
        rendered.file.reset();
        return outcome(BatchPhotoOutcome::Failed,
                       QStringLiteral("%1: the name keeps being taken and freed by someone else; not written")
                           .arg(outputPath),
                       outputPath);
    } catch (const std::exception& e) {
        rendered.file.reset();
        return outcome(BatchPhotoOutcome::Failed, QStringLiteral("%1: %2").arg(outputPath, failureText(e)),
                       outputPath);
    }
}

// Returns false only when a wanted connection fails. With upload not ticked or no uploader it
// returns true and stays Off, which leaves upload() free to connect later.
bool RunUpload::begin(bool ticked) {
    m_state = State::Off;
    m_refusal.clear();
    if (!ticked || !m_uploader) return true;
    if (!m_uploader->begin()) {
        // The uploader has told the person.
        m_refusal = m_uploader->lastFailure();
        m_state = State::Refused;
        return false;
    }
    m_state = State::Connected;
    return true;
}

QString RunUpload::upload(const QString& path, const std::function<bool()>& stopped) {
    if (!m_uploader) return QStringLiteral("no FTP account");
    if (m_state == State::Off) {
        // Upload was ticked during the run: connect now, once.
        m_state = m_uploader->begin() ? State::Connected : State::Refused;
    }
    // Refused is kept for the rest of the run, so one failed connection is not tried again for
    // each following photo.
    if (m_state == State::Refused) return QStringLiteral("the FTP connection failed");
    return m_uploader->upload(path, stopped);
}

void RunUpload::end() {
    // The state stays Connected afterwards, so summary() still has its text once the connection is
    // closed.
    if (m_state == State::Connected) m_uploader->end();
}

QString RunUpload::summary() const {
    return m_uploader && m_state == State::Connected ? m_uploader->summary() : QString();
}

} // namespace pellucor
