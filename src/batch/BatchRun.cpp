#include "batch/BatchRun.h"

#include "batch/FileManager.h"
#include "batch/SaveInFormat.h"
#include "editor/EditorEngine.h"
#include "platform/IniFile.h"
#include "shell/PhotoList.h"
#include "shell/Prompts.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace pellucor {

namespace {

// A name that came from a template may carry anything; what is written is one file name.
QString oneComponent(QString name) {
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f) c = u'_';
    return name;
}

} // namespace

BatchRun::BatchRun(EditorEngine& editor, PhotoList& photos, Prompts& prompts)
    : m_editor(editor), m_photos(photos), m_prompts(prompts) {}

QString BatchRun::outputFileName(const QString& photoName, const QString& renamed, const QString& ext) {
    QString name = oneComponent(renamed.trimmed().isEmpty() ? photoName : renamed);
    if (name == QLatin1String(".") || name == QLatin1String("..")) name = oneComponent(photoName);
    // The extension is that of the file name, never of a folder above it.
    const int dot = name.lastIndexOf(u'.');
    return (dot < 0 ? name : name.left(dot)) + u'.' + ext;
}

QString BatchRun::completionMessage(int completed) {
    return QString::number(completed) +
           QStringLiteral(
               " task(s) has been completed, please click the button below to open output folder.");
}

QString BatchRun::overwriteQuestion(const QString& outputPath) {
    return QFileInfo(outputPath).fileName() + QStringLiteral("\nalready exist,overwrite currently file?");
}

void BatchRun::RunbuttonClick(const BatchInputs& inputs, const BatchRenameTable& rename) {
    if (m_photos.count() == 0) return;
    if (m_running) {
        requestStop();
        return;
    }
    if (inputs.upload && uploadBegin && !uploadBegin())
        return; // the session has told the user; the run does not start
    m_running = true;
    m_editor.batchRunning = true;
    if (setControlsBusy) setControlsBusy(true);
    const int remembered = m_editor.currentPhotoIndex;
    main(inputs, rename);
    m_editor.currentPhotoIndex = remembered;
    if (inputs.upload && uploadEnd) uploadEnd();
    if (setControlsBusy) setControlsBusy(false);
    tick();
    m_editor.batchRunning = false;
    m_running = false;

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

void BatchRun::main(const BatchInputs& inputs, const BatchRenameTable& rename) {
    m_openFolderFlag = false;
    if (inputs.outputFolder.isEmpty()) {
        m_prompts.message(QStringLiteral("Please select output folder!"), Prompts::Icon::Error);
        return;
    }
    if (!QFileInfo(inputs.outputFolder).isDir() && !QDir().mkpath(inputs.outputFolder)) {
        m_prompts.message(QStringLiteral("Error! current path is disabled!"), Prompts::Icon::Error);
        return;
    }
    m_stop.store(false);
    const int count = m_photos.count();
    if (progress) progress(0, count);
    m_completed = 0;
    m_lastAnswer = -1;
    const bool keepFormat = inputs.formatIndex == kKeepOriginalFormat;
    if (!keepFormat) m_targetExtension = QLatin1String(kOutputFormats[size_t(inputs.formatIndex)].extension);
    const bool renameApplies =
        rename.active && rename.rows.size() > 1 && rename.rows[1].second != rename.rows[1].first;
    const QString folder =
        inputs.outputFolder.endsWith(u'/') ? inputs.outputFolder : inputs.outputFolder + u'/';

    QString outputPath;
    for (int i = 0; i < count; ++i) {
        m_photoIndex = i;
        try {
            // Copies: pending events may change the list while this photo is processed.
            const QString photoPath = m_photos.at(i).path;
            const QString photoName = m_photos.at(i).name;
            m_photos.setSelection({i});
            if (keepFormat) {
                const QString name = QFileInfo(photoPath).fileName();
                const int dot = name.lastIndexOf(u'.');
                m_targetExtension = dot < 0 ? QString() : name.mid(dot + 1);
            }
            if (m_stop.load()) break;
            if (takesPhoto && !takesPhoto(i)) continue;
            if (progress) progress(i + 1, count);
            m_editor.currentPhotoIndex = i;
            const bool shown = m_editor.showpic(photoPath);
            tick();
            const QString renamed = renameApplies && size_t(i + 1) < rename.rows.size()
                                        ? rename.rows[size_t(i + 1)].second
                                        : QString();
            outputPath = folder + outputFileName(photoName, renamed, m_targetExtension);
            if (!shown) {
                // Undecodable: never save the previous photo under this one's name.
                finished(i, BatchPhotoOutcome::Failed, QStringLiteral("the photo cannot be decoded"));
                continue;
            }
            if ((outputPath == photoPath || QFileInfo::exists(outputPath)) &&
                m_lastAnswer != int(Prompts::Answer::YesToAll)) {
                const Prompts::Answer answer = m_prompts.askOverwrite(overwriteQuestion(outputPath));
                if (answer == Prompts::Answer::Cancel) {
                    finished(i, BatchPhotoOutcome::Skipped,
                             QStringLiteral("cancelled at the overwrite question"));
                    break;
                }
                if (answer == Prompts::Answer::No || answer == Prompts::Answer::NoToAll) {
                    finished(i, BatchPhotoOutcome::Skipped,
                             QStringLiteral("%1 exists already").arg(outputPath));
                    continue;
                }
                m_lastAnswer = int(answer);
            }
            if (!m_editor.SavePicRead(photoPath, outputPath, false, false)) {
                finished(i, BatchPhotoOutcome::Failed); // the editor has said why
                continue;
            }
            if (m_targetExtension.toLower() != QLatin1String("gif") && inputs.preview && showPreview)
                showPreview(m_editor.outputPicture());
            SaveHooks hooks;
            hooks.exifBatchEdits = inputs.exifBatchEdits;
            hooks.gifProgress = {progress, processEvents, i + 1, count};
            if (!saveInFormat(m_editor, photoPath, outputPath, inputs.formatIndex, inputs.options, hooks)) {
                finished(
                    i, BatchPhotoOutcome::Failed,
                    QStringLiteral("%1 does not carry the extension of the output format").arg(outputPath));
                continue;
            }
            if (inputs.upload && uploadFile) uploadFile(outputPath);
            finished(i, BatchPhotoOutcome::Written);
            if (m_stop.load()) break;
            ++m_completed;
        } catch (const Error& e) {
            // This photo failed (for example its file could not be written): skip it.
            finished(i, BatchPhotoOutcome::Failed, e.message());
        } catch (const std::exception& e) {
            finished(i, BatchPhotoOutcome::Failed, QString::fromLocal8Bit(e.what()));
        }
    }
    if (count > 0) m_photos.setSelection({0});
    m_lastOutputPath = outputPath;
    m_openFolderFlag = inputs.openFolder;
    if (m_completed > 0 && !inputs.openFolder) {
        QString text = completionMessage(m_completed);
        if (inputs.upload && uploadSummary) text += QStringLiteral("\n\n") + uploadSummary(m_completed);
        m_prompts.message(text, Prompts::Icon::Information);
    }
    tick();
    if (progress) progress(0, count);
}

} // namespace pellucor
