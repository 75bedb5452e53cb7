#pragma once

// One batch run: every photo of the list rendered with the editor's current design, written
// into the output folder in the chosen format, optionally uploaded. The batch window and the
// headless batch both drive it; neither holds any of its logic.

#include "batch/OutputFormats.h"
#include "batch/SaveInFormat.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace pellucor {

class EditorEngine;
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
};

// The rename table: row 0 is the header, row i + 1 holds photo i's old and new file name.
struct BatchRenameTable {
    bool active = false;
    std::vector<std::pair<QString, QString>> rows;
};

// What became of one photo of a run.
enum class BatchPhotoOutcome { Written, Skipped, Failed };

class BatchRun {
public:
    BatchRun(EditorEngine& editor, PhotoList& photos, Prompts& prompts);

    // Run state, alive for one run.
    bool running() const { return m_running; }
    bool stopRequested() const { return m_stop.load(); }
    int photoIndex() const { return m_photoIndex; }
    const QString& targetExtension() const { return m_targetExtension; }
    int completed() const { return m_completed; }
    const QString& lastOutputPath() const { return m_lastOutputPath; }
    bool openFolderFlag() const { return m_openFolderFlag; }

    // Safe to call from any thread or a signal handler's flag poller at any time: the run
    // notices it before the next photo and after the current one is written.
    void requestStop() { m_stop.store(true); }

    // The Run button: starts a run, or during a run requests a stop.
    void RunbuttonClick(const BatchInputs& inputs, const BatchRenameTable& rename);

    // Hooks the front end fills. All are optional.
    std::function<void()> processEvents;                  // let pending interface events run
    std::function<void(int value, int maximum)> progress; // the run's progress bar
    std::function<void(const QImage&)> showPreview;       // the preview view
    std::function<void(bool busy)> setControlsBusy;       // disable/enable the window's controls
    // Upload hooks: connect before the first photo (false: the run does not start), upload one
    // written file (false: one more upload failure), disconnect, and the completion message's
    // FTP lines.
    std::function<bool()> uploadBegin;
    std::function<bool(const QString& path)> uploadFile;
    std::function<void()> uploadEnd;
    std::function<QString(int completed)> uploadSummary;
    // Whether this run takes photo i; a photo not taken is passed over without a trace. Lets
    // several runs share one list, each photo claimed by one of them.
    std::function<bool(int photo)> takesPhoto;
    // Told what became of every photo taken, with the reason when it was not written.
    std::function<void(int photo, BatchPhotoOutcome outcome, const QString& reason)> photoFinished;
    FileManager* fileManager = nullptr;
    // Where OutputDir and OutputFormat are written after a run; empty: not written.
    QString settingsPath;

    // The output name of photo photoIndex: the rename table's entry when the rule applies (made
    // one path component), else the photo's own file name; with the extension set to ext.
    static QString outputFileName(const QString& photoName, const QString& renamed, const QString& ext);
    // "N task(s) has been completed, please click the button below to open output folder."
    static QString completionMessage(int completed);
    // "<name>\nalready exist,overwrite currently file?"
    static QString overwriteQuestion(const QString& outputPath);

private:
    void main(const BatchInputs& inputs, const BatchRenameTable& rename);
    void finished(int photo, BatchPhotoOutcome outcome, const QString& reason = {}) {
        if (photoFinished) photoFinished(photo, outcome, reason);
    }
    void tick() {
        if (processEvents) processEvents();
    }

    EditorEngine& m_editor;
    PhotoList& m_photos;
    Prompts& m_prompts;

    bool m_running = false;
    std::atomic<bool> m_stop{false};
    int m_photoIndex = 0;
    QString m_targetExtension;
    int m_lastAnswer = -1; // a Prompts::Answer, -1 for none
    int m_completed = 0;
    QString m_lastOutputPath;
    bool m_openFolderFlag = false;
};

} // namespace pellucor
