#pragma once

// One batch run: every photo of the list rendered with the editor's current design, written
// into the output folder in the chosen format, optionally uploaded. The batch window, the
// headless batch and the parallel runner all drive it; none holds any of its logic.

#include "batch/BatchObserver.h"
#include "batch/OutputFormats.h"
#include "batch/SaveInFormat.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pellucor {

class BatchUploader;
class OutputCommitter;
class PhotoWorker;
class RunUpload;
struct BatchPlan;
struct Design;
class EditorEngine;
class MemoryBudget;
class FileManager;
class PhotoList;
class Prompts;

// The batch window's inputs, as plain values.
struct BatchInputs {
    QString outputFolder; // the folder box text
    int formatIndex = kDefaultOutputFormat;
    OutputOptions options;
    bool preview = true;     // "Show Preview"
    bool openFolder = false; // "Open output folder when the process is done"
    bool upload = false;     // upload every written file by FTP
    // The EXIF editor's rows for JPEG outputs (ExifView::applyBatchExifEdits); empty: none.
    ExifBatchEdits exifBatchEdits;
    // Counts the photos that could not keep their JPEG compression; null: not counted.
    std::shared_ptr<KeepJpegFallbacks> keepJpegFallbacks;
};

// The rename table: row 0 is the header, row i + 1 holds photo i's old and new file name.
struct BatchRenameTable {
    bool active = false;
    std::vector<std::pair<QString, QString>> rows;
};

// A photo that was not written because something failed, and why.
struct BatchFailure {
    QString photoPath;
    QString reason;
};

// The output file name of one photo of a run.
struct PlannedOutputName {
    QString name;   // what is written
    QString wanted; // what the rename rule or the photo's own name asked for
    bool collided() const { return name != wanted; }
};

class BatchRun {
public:
    BatchRun(EditorEngine& editor, PhotoList& photos, Prompts& prompts);
    ~BatchRun();

    // Run state, alive for one run.
    bool running() const { return m_running; }
    bool stopRequested() const { return m_stop.load(); }
    int photoIndex() const { return m_photoIndex; }
    const QString& targetExtension() const { return m_targetExtension; }
    int completed() const { return m_completed; }
    const QString& lastOutputPath() const { return m_lastOutputPath; }
    bool openFolderFlag() const { return m_openFolderFlag; }
    // Why the last run did not start (its upload could not connect); empty when it started.
    const QString& refusal() const { return m_refusal; }

    // Safe from any thread at any time: the run notices it before the next photo and after the
    // current one is written (which is then not counted).
    void requestStop() { m_stop.store(true); }

    // Runs the batch over every photo of the list, in order. Nothing happens when the list is
    // empty or a run is going on, nor when the upload cannot connect. Afterwards the output
    // folder and format go into the settings, then the completion message or the file manager.
    void run(const BatchInputs& inputs, const BatchRenameTable& rename);
    // The same over a plan made for several runs together (the workers of a ParallelBatch): its
    // folder is ready, its names are fixed; inputs give the toggles' starting values.
    void runPlanned(const BatchInputs& inputs, const BatchPlan& plan);

    // One photo of a started run, through the photo pipeline (PhotoPipeline.h): the overwrite
    // question, rendered and encoded, put in place under its planned name, uploaded.
    BatchPhotoResult processOne(int photo);

    // Front-end parts; all optional and not owned.
    BatchObserver* observer = nullptr;
    const BatchToggles* toggles = nullptr; // else the inputs' values hold for the whole run
    BatchUploader* uploader = nullptr;
    FileManager* fileManager = nullptr;
    // Shared by every run that may work at the same time; null: no budget.
    MemoryBudget* memoryBudget = nullptr;
    // Whether this run takes photo i; a photo not taken is passed over without a trace. Lets
    // several runs share one list, each photo claimed by one of them.
    std::function<bool(int photo)> takesPhoto;
    // Where OutputDir and OutputFormat are written after a run; empty: not written.
    QString settingsPath;
    // False for a run that is one worker of several: their front end sums up instead.
    bool showsCompletionMessage = true;

    // The output name of a photo: the rename table's entry when the rule applies, else the photo's
    // own file name, made one clean file name (cleanFileName); with the extension set to ext.
    static QString outputFileName(const QString& photoName, const QString& renamed, const QString& ext);
    // Every photo's output name, fixed before the work starts. A name that an earlier photo of the
    // same run already has (letter case aside, as some file systems ignore it) gets "_2", "_3", …
    // before its extension, never a name another photo asks for: no output of a run replaces
    // another, and every worker of a parallel run comes to the same names.
    static std::vector<PlannedOutputName> planOutputNames(const QStringList& photoNames,
                                                          const BatchRenameTable& rename, int formatIndex);
    // Bytes a design holds whatever the photo: its layers' pictures and rasters.
    static qint64 designMemory(const Design& design);
    // Whether something is at path, a symbolic link included, even one that points nowhere.
    static bool entryExists(const QString& path);
    // "N task(s) has been completed, please click the button below to open output folder."
    static QString completionMessage(int completed);
    // "2 photo(s) could not be written:" and a line per photo with its file name and reason.
    static QString failureSummary(const std::vector<BatchFailure>& failures);
    // "<name>\nalready exist,overwrite currently file?"
    static QString overwriteQuestion(const QString& outputPath);

private:
    void start(const BatchInputs& inputs, const std::function<void()>& work);
    void main(const BatchPlan& plan);
    bool preview() const;
    bool openFolder() const;
    bool upload() const;
    void letEventsRun() {
        if (observer) observer->letEventsRun();
    }
    void progress(int value, int maximum) {
        if (observer) observer->progress(value, maximum);
    }

    EditorEngine& m_editor;
    PhotoList& m_photos;
    Prompts& m_prompts;

    // The run's inputs, fixed when it starts, and its pipeline.
    BatchInputs m_inputs;
    const BatchPlan* m_plan = nullptr;
    std::unique_ptr<PhotoWorker> m_worker;
    std::unique_ptr<OutputCommitter> m_committer;
    std::unique_ptr<RunUpload> m_upload;

    bool m_running = false;
    std::atomic<bool> m_stop{false};
    int m_photoIndex = 0;
    QString m_targetExtension;
    int m_completed = 0;
    QString m_lastOutputPath;
    bool m_openFolderFlag = false;
    QString m_refusal;
};

} // namespace pellucor
