/*
 * Turns parsed command-line arguments into a finished batch and an exit status. The template is
 * checked first, then the account, the output folder, the photos and the shard plan, so a run that
 * cannot work ends before a photo is processed. ParallelBatch then does the work: its questions go
 * to TerminalPrompts, its results through ReportingObserver to TerminalObserver and on to the
 * caller's report. The tally and the observer's count of kept files together decide the status.
 * Describing a template shares the same check but starts no batch.
 */
#include "cli/HeadlessBatch.h"

#include "batch/BatchJobBuild.h"
#include "batch/BatchRun.h"
#include "batch/BatchUploads.h"
#include "batch/FtpSettings.h"
#include "batch/FtpUploadSession.h"
#include "batch/MemoryBudget.h"
#include "batch/ParallelBatch.h"
#include "cli/ShardPlan.h"
#include "cli/Terminal.h"
#include "editor/EditorEngine.h"
#include "editor/TemplateFile.h"
#include "editor/TemplateLibrary.h"
#include "editor/TemplateLoad.h"
#include "editor/TemplateStream.h"
#include "layers/PhotoView.h"
#include "periphery/InstallationConfig.h"
#include "platform/Error.h"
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

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace pellucor {
namespace {

// The parameter is a copy, so the caller's text stays as it was. "a\nb" becomes "a b", which keeps
// one message on one terminal line.
QString oneLine(QString text) {
    return text.replace(u'\n', u' ');
}

// The questions of a run, answered from the --overwrite mode or on the terminal; messages go to
// stderr. The parallel runner hands it one question or message at a time, so "Yes to All" holds for
// every worker.
class TerminalPrompts : public Prompts {
public:
    TerminalPrompts(OverwriteMode mode, Terminal& terminal) : m_mode(mode), m_terminal(terminal) {}

    void message(const QString& text, Icon) override {
        m_terminal.line(QStringLiteral("pellucor-batch: ") + oneLine(text));
    }
    // An empty title adds no separator; title "Disk" with text "full" is printed as
    // "pellucor-batch: Disk: full".
    void titledMessage(const QString& title, const QString& text, Icon icon) override {
        message(title.isEmpty() ? text : title + QStringLiteral(": ") + text, icon);
    }
    // Agrees without asking, even on a terminal; overwriting is the one question put to the user.
    bool confirm(const QString&, Icon) override { return true; }
    void beep() override {}

    // With All or Skip the terminal is never touched, so an unattended run cannot block here. In
    // Ask mode the loop repeats until it gets a known answer; an empty line just asks again.
    Answer askOverwrite(const QString& question) override {
        if (m_mode == OverwriteMode::All) return Answer::YesToAll;
        if (m_mode == OverwriteMode::Skip) return Answer::NoToAll;
        for (;;) {
            QString answer;
            // No answer to be had counts as Cancel. Asking again instead could loop forever.
            if (!m_terminal.ask(
                    oneLine(question) + QStringLiteral(" [y]es / [n]o / [c]ancel / yes to [a]ll: "), answer))
                return Answer::Cancel;
            const QString a = answer.toLower();
            if (a == QLatin1String("y") || a == QLatin1String("yes")) return Answer::Yes;
            if (a == QLatin1String("n") || a == QLatin1String("no")) return Answer::No;
            if (a == QLatin1String("c") || a == QLatin1String("cancel")) return Answer::Cancel;
            if (a == QLatin1String("a") || a == QLatin1String("all")) {
                // Remembering the choice makes the next call return at the top without a question.
                m_mode = OverwriteMode::All;
                return Answer::YesToAll;
            }
        }
    }

private:
    // Starts as the run's mode and can change from Ask to All while the batch runs.
    OverwriteMode m_mode;
    Terminal& m_terminal;
};

// Names every photo that was not written, with its reason, and keeps the progress line.
class TerminalObserver : public BatchObserver {
public:
    TerminalObserver(const PhotoList& photos, Terminal& terminal, bool quiet, int done, int total)
        : m_photos(photos), m_terminal(terminal), m_quiet(quiet), m_done(done), m_total(total) {}

    void photoFinished(int photo, const BatchPhotoResult& result) override {
        const QString name = m_photos.at(photo).path;
        switch (result.outcome) {
        case BatchPhotoOutcome::Written:
            // The photo still counts as written, because its file is on disk; the failed upload
            // affects the exit status through the tally.
            if (result.uploadFailed)
                m_terminal.line(QStringLiteral("upload failed: %1: %2").arg(name, result.reason));
            break;
        case BatchPhotoOutcome::Skipped:
            // Counted before the quiet check, since the exit status depends on this number even
            // when no line is printed.
            if (result.keptExisting) ++m_keptExisting;
            // --quiet hides skipped photos but not failures or failed uploads.
            if (!m_quiet) m_terminal.line(QStringLiteral("skipped: %1: %2").arg(name, result.reason));
            break;
        case BatchPhotoOutcome::Failed:
            // The three values go into a single arg() call, so a "%2" inside a file name is not
            // taken for a placeholder.
            m_terminal.line(
                QStringLiteral("failed: %1: %2%3")
                    .arg(name, result.reason,
                         result.overMemoryBudget ? QStringLiteral("; see --memory-limit") : QString()));
            break;
        }
        m_terminal.progress(++m_done, m_total);
    }
    // Photos skipped because their outputs exist and were to be kept.
    int keptExisting() const { return m_keptExisting; }

private:
    const PhotoList& m_photos;
    Terminal& m_terminal;
    bool m_quiet;
    // Starts at the number of rejected inputs, which are part of m_total but never reach
    // photoFinished.
    int m_done;
    int m_total;
    int m_keptExisting = 0;
};

// Tells the caller's report of each photo as well.
class ReportingObserver : public BatchObserver {
public:
    ReportingObserver(BatchObserver& terminal, const PhotoList& photos, HeadlessReport& report)
        : m_terminal(terminal), m_photos(photos), m_report(report) {}
    // The index refers to the whole photo list, not to the share, and is turned into a path here
    // because a report knows nothing of the list.
    void photoFinished(int photo, const BatchPhotoResult& result) override {
        m_terminal.photoFinished(photo, result);
        m_report.photoFinished(m_photos.at(photo).path, result);
    }

private:
    BatchObserver& m_terminal;
    const PhotoList& m_photos;
    HeadlessReport& m_report;
};

OutputOptions outputOptions(const BatchArguments& job) {
    OutputOptions options;
    options.jpeg_quality = job.quality;
    options.keepJpegCompression = job.keepJpegCompression;
    // Without --dpi both fields keep their defaults; the check box flag and the value have to be
    // set together.
    if (job.dpi) {
        options.newdpicheck = true;
        options.new_dpi = *job.dpi;
    }
    return options;
}

// Gives nothing when the host is empty or blank, which the caller reports as an account not set
// up. The legacy key comes from the program folder, the settings from the data folder.
std::optional<FtpAccount> uploadAccount(const Folders& folders) {
    const SecretStore secrets;
    const auto legacy = readLegacyPasswordKey(installationConfigPath(folders.programFolder));
    FtpAccount account =
        readFtpAccount(folders.dataFolder + QLatin1String(settings::kFileName), secrets, legacy);
    if (account.host.trimmed().isEmpty()) return std::nullopt;
    return account;
}

} // namespace

// Works by really reading the template into throwaway objects and turning a TemplateReadError into
// a sentence. Other exceptions pass through to the caller.
QString templateProblem(const QString& path, RenameSettings* rename, qint64 budget, bool picturesInflated) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString());
    const QByteArray bytes = file.readAll();
    PhotoView scratch;
    LayerBinding binding;
    binding.view = &scratch;
    try {
        // Called for what it throws: a design over the budget lands in the OverBudget case below.
        // It has to precede readTemplate, which may decode the pictures.
        templatePicturesNeed(bytes, budget);
        PictureAllowance measureOnly;
        measureOnly.headersOnly = true;
        const TemplateContent content =
            readTemplate(bytes, binding, picturesInflated ? nullptr : &measureOnly);
        // Reached after the whole template was read, so a damaged file leaves the caller's record
        // untouched, as does a template without an active rule.
        if (rename && content.renameActive) *rename = content.renameRecord;
    } catch (const TemplateReadError& e) {
        // A fault without a case here would reach the empty return, which callers take to mean a
        // usable template, so a new value needs its own case.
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
        case TemplateFault::OverBudget:
            // The detail begins a sentence here, so its first letter is raised; left() and mid()
            // also cope with an empty detail.
            return QStringLiteral("%1: Failed to load template! %2; see --memory-limit.")
                .arg(path, e.detail.left(1).toUpper() + e.detail.mid(1));
        }
    }
    return {};
}

int runHeadlessBatch(const BatchArguments& job, Terminal& terminal, const std::atomic<bool>& stop,
                     HeadlessReport* report) {
    RenameSettings rename;
    // templateProblem fills the record only for an active rule, so it must start out inactive.
    rename.active = false;
    // The template's pictures are measured before any is inflated: a design that alone needs more
    // than the budget is refused at once.
    const qint64 budget = job.memoryLimit > 0 ? job.memoryLimit : MemoryBudget::machineDefault();
    if (const QString problem = templateProblem(job.templatePath, &rename, budget); !problem.isEmpty()) {
        terminal.line(QStringLiteral("pellucor-batch: ") + problem);
        return kExitUsage;
    }
    const Folders folders = resolveFolders();
    std::optional<FtpAccount> account;
    // Settled before the output folder is made, so a missing account leaves nothing behind on
    // disk.
    if (job.upload) {
        account = uploadAccount(folders);
        if (!account) {
            terminal.line(QStringLiteral("pellucor-batch: --upload: no FTP account is set up in %1")
                              .arg(folders.dataFolder + QLatin1String(settings::kFileName)));
            return kExitUsage;
        }
    }

    // The slash lets file names be appended directly: "out" becomes "out/".
    const QString output = withTrailingSlash(
        job.outputFolder.isEmpty() ? folders.dataFolder + QLatin1String("OutputPic/") : job.outputFolder);
    // The error_code overload reports failure without throwing, and a folder that another share
    // creates at the same moment is no error. The second isDir() check catches a path that exists
    // as something else.
    if (!QFileInfo(output).isDir()) {
        std::error_code why;
        std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(output).toStdString()),
                                            why);
        if (why || !QFileInfo(output).isDir()) {
            terminal.line(QStringLiteral("pellucor-batch: the output folder %1 cannot be created: %2")
                              .arg(output, why ? QString::fromLocal8Bit(why.message())
                                               : QStringLiteral("not a folder")));
            return kExitSomeNotWritten;
        }
    }

    // Admission, exactly as adding photos in the window does.
    PhotoList photos;
    photos.makeThumbnails = false;
    QStringList candidates;
    QStringList unnamable; // files whose names are no UTF-8: counted and named, never left out silently
    // A folder is replaced by its candidates; another path, even a missing one, is passed on as it
    // is for addCandidates to judge.
    for (const QString& input : job.inputs)
        candidates << (QFileInfo(input).isDir() ? PhotoList::folderCandidates(input, &unnamable)
                                                : QStringList{input});
    // Shares of one batch: the plan of the first share to start, whose outputs are no photos of
    // this batch (the output folder may lie inside an input folder).
    const bool sharded = job.shardCount > 1;
    const QString planPath = job.shardPlan.isEmpty() ? defaultShardPlanPath(output) : job.shardPlan;
    std::optional<ShardPlan> sharedPlan;
    try {
        // No value means that no plan exists yet; this share then publishes its own further down.
        if (sharded) sharedPlan = readShardPlan(planPath);
    } catch (const Error& e) {
        terminal.line(QStringLiteral("pellucor-batch: --shard: ") + e.message());
        return kExitUsage;
    }
    // Must come before addCandidates, or results already written by another share would be
    // admitted as photos and shift the positions the shares are cut by.
    if (sharedPlan) candidates = withoutPlannedOutputs(candidates, *sharedPlan, output);
    photos.addCandidates(candidates);
    if (report)
        for (const RejectedCandidate& r : photos.rejected())
            report->rejected(r.path);

    // Names are fixed before the work starts.
    const int count = photos.count();
    const BatchRenameTable renames = renameTable(rename, photos);
    // Planned over all admitted photos, not just this share. If two photos in different shares
    // both want "a.jpg", each share must see the collision to settle on the same names.
    std::vector<PlannedOutputName> plan;
    {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << photos.at(i).name;
        plan = BatchRun::planOutputNames(names, renames, job.formatIndex);
    }
    if (sharded) {
        ShardPlan mine;
        mine.shares = job.shardCount;
        for (int i = 0; i < count; ++i) {
            // Absolute, cleaned paths make "in/../in/a.jpg" and "in/a.jpg" the same input when
            // plans are compared.
            mine.inputs << QDir::cleanPath(QFileInfo(photos.at(i).path).absoluteFilePath());
            mine.outputs << plan[size_t(i)].name;
        }
        try {
            if (!sharedPlan) sharedPlan = publishShardPlan(planPath, mine);
        } catch (const Error& e) {
            terminal.line(QStringLiteral("pellucor-batch: --shard: ") + e.message());
            return kExitUsage;
        }
        // A plan just published and one read earlier go through the same comparison. A mismatch
        // stops the share before it writes a photo, since its positions and names would not fit
        // the others.
        if (sharedPlan && sharedPlan->fingerprint() != mine.fingerprint()) {
            terminal.line(
                QStringLiteral("pellucor-batch: --shard: this share sees other photos than the share "
                               "that wrote the plan %1 (%2 photos here, %3 there; plan %4, here %5): "
                               "the shares of one batch must see the same photos. If this is a new "
                               "batch, remove %1.")
                    .arg(planPath)
                    .arg(count)
                    .arg(sharedPlan->inputs.size())
                    .arg(sharedPlan->fingerprint().left(12), mine.fingerprint().left(12)));
            return kExitUsage;
        }
    }

    // Shares of one batch run on several machines: the first names and counts the rejected inputs.
    const bool reportsRejected = job.shardIndex == 1;
    // Other shares use 0, so adding up the summaries of a batch counts a rejected input once.
    const int rejected = reportsRejected ? int(unnamable.size() + photos.rejected().size()) : 0;
    if (reportsRejected) {
        for (const QString& name : std::as_const(unnamable))
            terminal.line(
                QStringLiteral("skipped: %1: its file name is not valid UTF-8; rename the file to add it")
                    .arg(name));
        // --quiet drops these lines but not the ones above about names that are not UTF-8.
        if (!job.quiet)
            for (const RejectedCandidate& r : photos.rejected())
                terminal.line(QStringLiteral("skipped: %1: %2").arg(r.path, r.reason));
    }

    // The range runs from first up to but not including end. A share of 5 photos with 2 rejected
    // inputs gives a total of 7, and progress starts at 2 of 7.
    const ShardRange share = shardRange(count, job.shardIndex, job.shardCount);
    const int total = share.size() + rejected;
    // An explicit --overwrite wins. Otherwise questions are asked only if standard input is a
    // terminal, since nobody could answer them elsewhere.
    const OverwriteMode mode =
        job.overwrite.value_or(Terminal::stdinIsTerminal() ? OverwriteMode::Ask : OverwriteMode::Skip);
    TerminalPrompts prompts(mode, terminal);
    TerminalObserver observer(photos, terminal, job.quiet, rejected, total);
    terminal.progress(rejected, total);

    BatchRequest request;
    request.outputFolder = output;
    request.formatIndex = job.formatIndex;
    request.options = outputOptions(job);
    ParallelBatchJob work;
    work.rename = renames;
    work.inputs = batchInputs(request);
    work.inputs.preview = false;
    work.inputs.openFolder = false;
    work.inputs.upload = job.upload;
    // One collector is shared through the pointer and its lines are printed after the run; without
    // the option the pointer stays null, which is tested there.
    if (job.keepJpegCompression) work.inputs.keepJpegFallbacks = std::make_shared<KeepJpegFallbacks>();
    work.workers = job.jobs;
    work.stopFlag = &stop;
    work.memoryLimit = budget;
    // The runner gets the whole photo list and picks its part by these two values, which must be
    // those given to shardRange above for the totals to fit.
    work.shardIndex = job.shardIndex;
    work.shardCount = job.shardCount;
    // Captures job by reference, which holds because run() returns before this function does.
    work.loadDesign = [&job](EditorEngine& editor) { return loadTemplate(editor, job.templatePath); };
    if (account)
        work.makeUploader = [&account](Prompts& workerPrompts) {
            return makeFtpUploader(*account, workerPrompts);
        };
    {
        // Say which photos share a name with an earlier one.
        for (int i = share.first; i < share.end; ++i)
            if (plan[size_t(i)].collided())
                terminal.line(
                    QStringLiteral("warning: %1 would be written as %2 like an earlier photo of this run: "
                                   "written as %3")
                        .arg(photos.at(i).path, plan[size_t(i)].wanted, plan[size_t(i)].name));
    }
    // Its methods do nothing, so ReportingObserver can hold a reference and needs no null check.
    HeadlessReport noReport;
    ReportingObserver reporting(observer, photos, report ? *report : noReport);
    ParallelBatch batch(photos, prompts, reporting);
    const BatchTally tally = batch.run(work);
    terminal.finishProgress();
    if (tally.designFailures > 0)
        terminal.line(QStringLiteral("pellucor-batch: the template could not be loaded"));
    if (!tally.refusal.isEmpty()) terminal.line(QStringLiteral("pellucor-batch: FTP: ") + tally.refusal);
    if (work.inputs.keepJpegFallbacks)
        for (const QString& line : work.inputs.keepJpegFallbacks->lines())
            terminal.line(line);

    // Photos no worker reached (a stop, or a cancelled question) were not written either.
    const int skipped = rejected + tally.skipped + tally.notReached;
    QString summary = QStringLiteral("%1 written, %2 skipped, %3 failed.")
                          .arg(tally.written)
                          .arg(skipped)
                          .arg(tally.failed);
    if (job.upload) summary += QStringLiteral(" %1 upload(s) failed.").arg(tally.uploadFailures);
    if (tally.written > 0) summary += QStringLiteral(" Output folder: %1").arg(QDir::cleanPath(output));
    // The summary goes to stdout while messages go to stderr, so a script can capture it alone.
    // The converted bytes live until the end of this statement.
    std::fputs((summary + u'\n').toLocal8Bit().constData(), stdout);
    // In watch mode the process lives on after this call, and a redirected summary could otherwise
    // sit in the buffer.
    std::fflush(stdout);
    // Outputs kept by choice (a re-run with --overwrite skip) leave a completed job complete.
    const int notDone = skipped - observer.keptExisting();
    // With 3 written and 2 kept by choice, skipped is 2 and notDone is 0, so the run succeeds; one
    // rejected input more makes notDone 1 and the status kExitSomeNotWritten.
    return notDone == 0 && tally.failed == 0 && tally.uploadFailures == 0 ? kExitAllWritten
                                                                          : kExitSomeNotWritten;
}

int describeTemplate(const QString& path, Terminal& terminal) {
    // A summary needs no picture: none is inflated, whatever its size.
    if (const QString problem = templateProblem(path, nullptr, 0, false); !problem.isEmpty()) {
        terminal.line(QStringLiteral("pellucor-batch: ") + problem);
        return kExitUsage;
    }
    // Takes the path and reads the template anew, after the check above has turned an unusable one
    // into a message and status.
    const QStringList lines = templateInformationLines(path);
    std::fputs((lines.join(u'\n') + u'\n').toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return kExitAllWritten;
}

} // namespace pellucor
