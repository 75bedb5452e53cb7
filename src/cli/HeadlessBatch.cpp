#include "cli/HeadlessBatch.h"

#include "batch/BatchRun.h"
#include "batch/BatchUploads.h"
#include "batch/FtpSettings.h"
#include "batch/FtpUploadSession.h"
#include "cli/Terminal.h"
#include "editor/EditorEngine.h"
#include "editor/TemplateFile.h"
#include "editor/TemplateLibrary.h"
#include "editor/TemplateLoad.h"
#include "periphery/InstallationConfig.h"
#include "platform/FtpClient.h"
#include "platform/SecretStore.h"
#include "shell/Folders.h"
#include "shell/PhotoList.h"
#include "shell/Prompts.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pellucor {
namespace {

QString oneLine(QString text) {
    return text.replace(u'\n', u' ');
}

// The questions of a run, answered from the --overwrite mode or on the terminal; shared by the
// workers, so "Yes to All" and "No to All" hold for every one of them.
class OverwritePolicy {
public:
    OverwritePolicy(OverwriteMode mode, Terminal& terminal) : m_mode(mode), m_terminal(terminal) {}

    Prompts::Answer ask(const QString& question) {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_mode == OverwriteMode::All) return Prompts::Answer::YesToAll;
        if (m_mode == OverwriteMode::Skip) return Prompts::Answer::NoToAll;
        for (;;) {
            QString answer;
            if (!m_terminal.ask(
                    oneLine(question) + QStringLiteral(" [y]es / [n]o / [c]ancel / yes to [a]ll: "), answer))
                return Prompts::Answer::Cancel;
            const QString a = answer.toLower();
            if (a == QLatin1String("y") || a == QLatin1String("yes")) return Prompts::Answer::Yes;
            if (a == QLatin1String("n") || a == QLatin1String("no")) return Prompts::Answer::No;
            if (a == QLatin1String("c") || a == QLatin1String("cancel")) return Prompts::Answer::Cancel;
            if (a == QLatin1String("a") || a == QLatin1String("all")) {
                m_mode = OverwriteMode::All;
                return Prompts::Answer::YesToAll;
            }
        }
    }

private:
    std::mutex m_lock;
    OverwriteMode m_mode;
    Terminal& m_terminal;
};

// One worker's prompts: questions go to the shared policy; the last error is kept so that the
// photo it belongs to can be named with it. The completion message is the summary's business.
class WorkerPrompts : public Prompts {
public:
    explicit WorkerPrompts(OverwritePolicy& policy) : m_policy(policy) {}
    void message(const QString& text, Icon icon) override {
        if (icon != Icon::Information) lastError = oneLine(text);
    }
    bool confirm(const QString&, Icon) override { return true; }
    Answer askOverwrite(const QString& text) override { return m_policy.ask(text); }
    void beep() override {}
    QString lastError;

private:
    OverwritePolicy& m_policy;
};

struct Tally {
    std::mutex lock;
    int written = 0;
    int skipped = 0;
    int failed = 0;
    int done() const { return written + skipped + failed; }
};

OutputOptions outputOptions(const BatchArguments& job) {
    OutputOptions options;
    options.jpeg_quality = job.quality;
    if (job.dpi) {
        options.newdpicheck = true;
        options.new_dpi = *job.dpi;
    }
    return options;
}

// The rename table the batch window would hand over: the template's rule built for every
// admitted photo, in order, before any work starts.
BatchRenameTable renameTable(const PhotoList& photos, const RenameSettings& rename) {
    if (!rename.active) return {};
    QStringList names;
    for (int i = 0; i < photos.count(); ++i)
        names << photos.at(i).name;
    RenameRule rule;
    rule.load(rename, names);
    BatchRenameTable table;
    table.active = rule.settings.active;
    for (int row = 0; row < rule.panel.rowCount(); ++row)
        table.rows.emplace_back(rule.panel.cell(0, row), rule.panel.cell(1, row));
    return table;
}

std::optional<FtpAccount> uploadAccount(const Folders& folders) {
    const SecretStore secrets;
    const auto legacy = readLegacyPasswordKey(installationConfigPath(folders.programFolder));
    FtpAccount account =
        readFtpAccount(folders.dataFolder + QLatin1String(settings::kFileName), secrets, legacy);
    if (account.host.trimmed().isEmpty()) return std::nullopt;
    return account;
}

} // namespace

QString templateProblem(const QString& path, RenameSettings* rename) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString());
    const QByteArray bytes = file.readAll();
    PhotoView scratch;
    LayerBinding binding;
    binding.view = &scratch;
    try {
        const TemplateContent content = readTemplate(bytes, binding);
        if (rename && content.renameActive) *rename = content.renameRecord;
    } catch (const TemplateReadError& e) {
        switch (e.fault) {
        case TemplateFault::NotTemplate:
            return QStringLiteral(
                       "%1: Failed to load template! The file is not a template (wrong magic or banner).")
                .arg(path);
        case TemplateFault::NewerVersion:
            return QStringLiteral(
                       "%1: Failed to load template! It was made by a newer version of the program.")
                .arg(path);
        case TemplateFault::Damaged:
            return QStringLiteral("%1: Failed to load template! The file is truncated or corrupted (%2).")
                .arg(path, e.detail);
        }
    }
    return {};
}

int runHeadlessBatch(const BatchArguments& job, Terminal& terminal, const std::atomic<bool>& stop) {
    RenameSettings rename;
    rename.active = false;
    if (const QString problem = templateProblem(job.templatePath, &rename); !problem.isEmpty()) {
        terminal.line(QStringLiteral("pellucor-batch: ") + problem);
        return kExitUsage;
    }
    const Folders folders = resolveFolders();
    std::optional<FtpAccount> account;
    if (job.upload) {
        account = uploadAccount(folders);
        if (!account) {
            terminal.line(QStringLiteral("pellucor-batch: --upload: no FTP account is set up in %1")
                              .arg(folders.dataFolder + QLatin1String(settings::kFileName)));
            return kExitUsage;
        }
    }

    // Admission, exactly as adding photos in the window does.
    PhotoList photos;
    photos.makeThumbnails = false;
    QStringList candidates;
    for (const QString& input : job.inputs)
        candidates << (QFileInfo(input).isDir() ? PhotoList::folderCandidates(input) : QStringList{input});
    photos.addCandidates(candidates);
    const int rejected = int(photos.rejected().size());
    if (!job.quiet)
        for (const RejectedCandidate& r : photos.rejected())
            terminal.line(QStringLiteral("skipped: %1: %2").arg(r.path, r.reason));

    const QString output = withTrailingSlash(
        job.outputFolder.isEmpty() ? folders.dataFolder + QLatin1String("OutputPic/") : job.outputFolder);
    if (!QFileInfo(output).isDir() && !QDir().mkpath(output)) {
        terminal.line(QStringLiteral("pellucor-batch: %1: Error! current path is disabled!").arg(output));
        return kExitSomeNotWritten;
    }

    const int count = photos.count();
    const BatchRenameTable names = renameTable(photos, rename);
    const OverwriteMode mode =
        job.overwrite.value_or(Terminal::stdinIsTerminal() ? OverwriteMode::Ask : OverwriteMode::Skip);
    OverwritePolicy policy(mode, terminal);
    BatchInputs inputs;
    inputs.outputFolder = output;
    inputs.formatIndex = job.formatIndex;
    inputs.options = outputOptions(job);
    inputs.preview = false;
    inputs.openFolder = false;
    inputs.upload = job.upload;

    // Each photo is claimed by exactly one worker: whoever reaches it first.
    std::vector<std::atomic<bool>> claimed(std::size_t(std::max(count, 1)));
    Tally tally;
    tally.skipped = rejected;
    const int total = count + rejected;
    terminal.progress(tally.done(), total);

    auto worker = [&] {
        PhotoList own;
        own.makeThumbnails = false;
        for (int i = 0; i < count; ++i)
            own.appendAdmitted(photos.at(i));
        WorkerPrompts prompts(policy);
        EditorEngine editor(&prompts);
        editor.photoList = &own;
        editor.photoCount = [&own] { return own.count(); };
        if (!loadTemplate(editor, job.templatePath)) {
            std::lock_guard<std::mutex> hold(tally.lock);
            terminal.line(QStringLiteral("pellucor-batch: the template could not be loaded"));
            return;
        }
        BatchRun run(editor, own, prompts);
        run.takesPhoto = [&claimed](int i) { return !claimed[std::size_t(i)].exchange(true); };
        run.processEvents = [&run, &stop] {
            if (stop.load()) run.requestStop();
        };
        run.photoFinished = [&](int i, BatchPhotoOutcome outcome, const QString& reason) {
            std::lock_guard<std::mutex> hold(tally.lock);
            const QString name = own.at(i).path;
            switch (outcome) {
            case BatchPhotoOutcome::Written:
                ++tally.written;
                break;
            case BatchPhotoOutcome::Skipped:
                ++tally.skipped;
                if (!job.quiet) terminal.line(QStringLiteral("skipped: %1: %2").arg(name, reason));
                break;
            case BatchPhotoOutcome::Failed:
                ++tally.failed;
                terminal.line(QStringLiteral("failed: %1: %2")
                                  .arg(name, reason.isEmpty() ? prompts.lastError : reason));
                break;
            }
            prompts.lastError.clear();
            terminal.progress(tally.done(), total);
        };
        FtpClient ftp;
        FtpUploadSession session(ftp, prompts);
        if (account) attachUploads(run, session, [&account] { return *account; });
        run.RunbuttonClick(inputs, names);
        if (!prompts.lastError.isEmpty())
            terminal.line(QStringLiteral("pellucor-batch: ") + prompts.lastError);
    };

    int jobs = job.jobs > 0 ? job.jobs : std::max(1, QThread::idealThreadCount());
    jobs = std::max(1, std::min(jobs, count));
    if (count > 0) {
        std::vector<std::thread> threads;
        for (int w = 1; w < jobs; ++w)
            threads.emplace_back(worker);
        worker();
        for (std::thread& t : threads)
            t.join();
    }
    terminal.finishProgress();

    // Photos no worker reached (a stop, or a cancelled question) were not written either.
    const int notReached = total - tally.done();
    const int skipped = tally.skipped + notReached;
    const QString summary = QStringLiteral("%1 written, %2 skipped, %3 failed. %4")
                                .arg(tally.written)
                                .arg(skipped)
                                .arg(tally.failed)
                                .arg(BatchRun::completionMessage(tally.written));
    std::fputs((summary + u'\n').toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return skipped == 0 && tally.failed == 0 ? kExitAllWritten : kExitSomeNotWritten;
}

int describeTemplate(const QString& path, Terminal& terminal) {
    if (const QString problem = templateProblem(path); !problem.isEmpty()) {
        terminal.line(QStringLiteral("pellucor-batch: ") + problem);
        return kExitUsage;
    }
    const QStringList lines = templateInformationLines(path);
    std::fputs((lines.join(u'\n') + u'\n').toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return kExitAllWritten;
}

} // namespace pellucor
