#include "batch/BatchRun.h"

#include "adjustments/FileNameCleaning.h"
#include "batch/BatchUploads.h"
#include "batch/FileManager.h"
#include "batch/MemoryBudget.h"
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

BatchPhotoResult failed(QString reason, QString outputPath = {}) {
    BatchPhotoResult r;
    r.outcome = BatchPhotoOutcome::Failed;
    r.reason = std::move(reason);
    r.outputPath = std::move(outputPath);
    return r;
}

BatchPhotoResult skipped(QString reason, QString outputPath, bool endsRun = false) {
    BatchPhotoResult r;
    r.outcome = BatchPhotoOutcome::Skipped;
    r.reason = std::move(reason);
    r.outputPath = std::move(outputPath);
    r.endsRun = endsRun;
    return r;
}

} // namespace

BatchRun::BatchRun(EditorEngine& editor, PhotoList& photos, Prompts& prompts)
    : m_editor(editor), m_photos(photos), m_prompts(prompts) {}

QString BatchRun::outputFileName(const QString& photoName, const QString& renamed, const QString& ext) {
    const QString asked = renamed.trimmed();
    const bool own = asked.isEmpty() || asked == QLatin1String(".") || asked == QLatin1String("..");
    const QString name = cleanFileName(own ? photoName : renamed);
    // The extension is that of the file name, never of a folder above it.
    const int dot = name.lastIndexOf(u'.');
    return (dot <= 0 ? name : name.left(dot)) + u'.' + ext;
}

std::vector<PlannedOutputName> BatchRun::planOutputNames(const QStringList& photoNames,
                                                         const BatchRenameTable& rename, int formatIndex) {
    const bool keepFormat = formatIndex == kKeepOriginalFormat;
    const QString formatExtension =
        keepFormat ? QString() : QLatin1String(kOutputFormats[size_t(formatIndex)].extension);
    const bool renameApplies =
        rename.active && rename.rows.size() > 1 && rename.rows[1].second != rename.rows[1].first;
    std::vector<PlannedOutputName> plan;
    plan.reserve(size_t(photoNames.size()));
    QSet<QString> asked;
    for (int i = 0; i < photoNames.size(); ++i) {
        const QString ext = keepFormat ? extensionOf(photoNames[i]) : formatExtension;
        const QString renamed = renameApplies && size_t(i + 1) < rename.rows.size()
                                    ? rename.rows[size_t(i + 1)].second
                                    : QString();
        const QString wanted = outputFileName(photoNames[i], renamed, ext);
        plan.push_back({wanted, wanted});
        asked.insert(wanted.toLower());
    }
    QSet<QString> taken;
    for (PlannedOutputName& p : plan) {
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
    return info.isSymLink() || info.exists();
}

QString BatchRun::completionMessage(int completed) {
    return QString::number(completed) +
           QStringLiteral(
               " task(s) has been completed, please click the button below to open output folder.");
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
    return uploader && (toggles ? toggles->upload() : m_inputs.upload);
}

void BatchRun::run(const BatchInputs& inputs, const BatchRenameTable& rename) {
    if (m_photos.count() == 0) return;
    // A second start while events run during a run (a second click on Run) starts nothing.
    const BusyGuard guard(m_running);
    if (!guard) return;
    m_inputs = inputs;
    m_rename = rename;
    m_refusal.clear();
    m_upload = UploadState::Off;
    if (upload()) {
        if (!uploader->begin()) {
            // The uploader has told the person; the run does not start.
            m_refusal = uploader->lastFailure();
            return;
        }
        m_upload = UploadState::Connected;
    }
    if (observer) observer->busy(true);
    const int remembered = m_editor.currentPhotoIndex;
    main();
    m_editor.currentPhotoIndex = remembered;
    if (m_upload == UploadState::Connected) uploader->end();
    if (observer) observer->busy(false);
    letEventsRun();

    if (!settingsPath.isEmpty()) {
        try {
            IniFile ini(settingsPath);
            ini.writeString(settings::kSection, settings::kOutputDir, inputs.outputFolder);
            ini.writeInteger(settings::kSection, settings::kOutputFormat, inputs.formatIndex);
        } catch (const Error& e) {
            m_prompts.message(e.message(), Prompts::Icon::Warning);
        }
    }
    if (m_openFolderFlag && fileManager && !m_lastOutputPath.isEmpty())
        fileManager->showItem(m_lastOutputPath);
}

void BatchRun::main() {
    m_openFolderFlag = false;
    if (m_inputs.outputFolder.isEmpty()) {
        m_prompts.message(QStringLiteral("Please select output folder!"), Prompts::Icon::Error);
        return;
    }
    if (!QFileInfo(m_inputs.outputFolder).isDir() && !QDir().mkpath(m_inputs.outputFolder)) {
        m_prompts.message(QStringLiteral("Error! current path is disabled!"), Prompts::Icon::Error);
        return;
    }
    m_stop.store(false);
    const int count = m_photos.count();
    progress(0, count);
    m_completed = 0;
    m_lastAnswer = -1;
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << m_photos.at(i).name;
    m_names = planOutputNames(names, m_rename, m_inputs.formatIndex);
    m_designBytes = designMemory();
    m_folder = m_inputs.outputFolder.endsWith(u'/') ? m_inputs.outputFolder : m_inputs.outputFolder + u'/';

    QString outputPath;
    for (int i = 0; i < count && i < m_photos.count(); ++i) {
        if (m_stop.load()) break;
        if (takesPhoto && !takesPhoto(i)) continue;
        progress(i + 1, count);
        const BatchPhotoResult result = processOne(i);
        if (!result.outputPath.isEmpty()) outputPath = result.outputPath;
        if (observer) observer->photoFinished(i, result);
        if (result.endsRun) break;
        if (result.outcome != BatchPhotoOutcome::Written) continue;
        if (m_stop.load()) break; // written during the stop request: not counted
        ++m_completed;
    }
    if (m_photos.count() > 0) m_photos.setSelection({0});
    m_lastOutputPath = outputPath;
    m_openFolderFlag = openFolder();
    if (m_completed > 0 && !m_openFolderFlag && showsCompletionMessage) {
        QString text = completionMessage(m_completed);
        if (m_upload == UploadState::Connected) text += QStringLiteral("\n\n") + uploader->summary();
        m_prompts.message(text, Prompts::Icon::Information);
    }
    letEventsRun();
    progress(0, count);
}

BatchPhotoResult BatchRun::processOne(int i) {
    m_photoIndex = i;
    QString outputPath;
    try {
        // Copies: pending events may change the list while this photo is processed.
        const QString photoPath = m_photos.at(i).path;
        m_photos.setSelection({i});
        const QString& name = m_names.at(size_t(i)).name;
        m_targetExtension = extensionOf(name);
        outputPath = m_folder + name;
        std::optional<MemoryReservation> reservation;
        if (memoryBudget) {
            // The header tells the size; a header that cannot be read fails below with its reason.
            QSize size;
            try {
                const ImageInfo info = probe(photoPath);
                size = QSize(info.width, info.height);
            } catch (const Error&) {
            }
            const qint64 need = photoMemoryNeed(size) + m_designBytes;
            if (const QString why = memoryBudget->refusal(need); !why.isEmpty()) {
                BatchPhotoResult refused = failed(why, outputPath);
                refused.overMemoryBudget = true;
                return refused;
            }
            if (!memoryBudget->acquire(need, &m_stop))
                return skipped(QStringLiteral("stopped while waiting for memory"), outputPath);
            reservation.emplace(*memoryBudget, need);
        }
        m_editor.currentPhotoIndex = i;
        const RenderResult shown = m_editor.showpic(photoPath, RenderPurpose::Output);
        letEventsRun();
        // Undecodable: never save the previous photo under this one's name.
        if (!shown) return failed(shown.reason, outputPath);

        const bool exists = outputPath == photoPath || entryExists(outputPath);
        if (exists && m_lastAnswer != int(Prompts::Answer::YesToAll)) {
            const Prompts::Answer answer = m_prompts.askOverwrite(overwriteQuestion(outputPath));
            if (answer == Prompts::Answer::Cancel)
                return skipped(QStringLiteral("cancelled at the overwrite question"), outputPath, true);
            if (answer == Prompts::Answer::No || answer == Prompts::Answer::NoToAll)
                return skipped(QStringLiteral("%1 exists already").arg(outputPath), outputPath);
            m_lastAnswer = int(answer);
        }
        // Replacing a link replaces the link itself, never the file it points to (which may lie
        // outside the output folder).
        if (exists && QFileInfo(outputPath).isSymLink() && !QFile::remove(outputPath))
            return failed(QStringLiteral("%1: the link there cannot be replaced").arg(outputPath),
                          outputPath);
        if (const RenderResult rendered = m_editor.SavePicRead(photoPath, outputPath, false, false);
            !rendered)
            return failed(rendered.reason, outputPath);
        if (m_targetExtension.toLower() != QLatin1String("gif") && preview() && observer)
            observer->preview(m_editor.outputPicture());
        SaveHooks hooks;
        hooks.exifBatchEdits = m_inputs.exifBatchEdits;
        hooks.gifProgress = {[this](int v, int m) { progress(v, m); }, [this] { letEventsRun(); }, i + 1,
                             m_photos.count()};
        hooks.encodeBuffer = &m_encodeBuffer;
        saveInFormat(m_editor, photoPath, outputPath, m_inputs.formatIndex, m_inputs.options, hooks);

        BatchPhotoResult written;
        written.outputPath = outputPath;
        if (upload()) {
            written.reason = uploadOne(outputPath);
            written.uploadFailed = !written.reason.isEmpty();
        }
        return written;
    } catch (const std::exception& e) {
        // This photo failed (for example its file could not be written): skip it.
        return failed(failureText(e), outputPath);
    }
}

qint64 BatchRun::designMemory() const {
    return designMemory(m_editor.design());
}

qint64 BatchRun::designMemory(const Design& design) {
    // What the design holds apart from any photo: each layer's source picture and its raster as
    // last laid (an image layer also keeps its picture as loaded).
    qint64 bytes = 0;
    auto add = [&bytes](const TLayer& layer) {
        bytes += layer.Src.sizeInBytes();
        if (layer.Layer) bytes += layer.Layer->Bitmap.sizeInBytes();
        if (const auto* image = dynamic_cast<const TImageLayer*>(&layer))
            bytes += image->Src_bak.sizeInBytes();
    };
    for (const auto& layer : design.layers)
        add(*layer);
    if (design.frame) add(*design.frame);
    return bytes;
}

QString BatchRun::uploadOne(const QString& path) {
    if (m_upload == UploadState::Off) {
        // Upload was ticked during the run: connect now, once.
        m_upload = uploader->begin() ? UploadState::Connected : UploadState::Refused;
    }
    if (m_upload == UploadState::Refused) return QStringLiteral("the FTP connection failed");
    return uploader->upload(path, [this] { return m_stop.load(); });
}

} // namespace pellucor
