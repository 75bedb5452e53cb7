#pragma once

// What a batch run tells its front end (the batch window or the terminal). Everything a front end
// implements to follow a run is here; every function has a do-nothing default.

#include <QImage>
#include <QString>

namespace pellucor {

enum class BatchPhotoOutcome { Written, Skipped, Failed };

// What became of one photo of a run.
struct BatchPhotoResult {
    BatchPhotoOutcome outcome = BatchPhotoOutcome::Written;
    // Why the photo was not written, in words ("truncated JPEG data at byte 81,920"); for a
    // written photo whose upload failed, why the upload failed. Empty otherwise.
    QString reason;
    QString outputPath; // where it was written, or would have been
    bool uploadFailed = false;
    bool overMemoryBudget = false; // refused before decoding: it can never fit the memory budget
    bool endsRun = false;          // Cancel at the overwrite question: no later photo is processed
    // Skipped because its output exists and the person chose to keep it (No, No to All, or
    // --overwrite skip): a choice, not a failure.
    bool keptExisting = false;
};

class BatchObserver {
public:
    virtual ~BatchObserver() = default;
    // The run's progress bar: value of maximum photos; (0, count) before the first and after the last.
    virtual void progress(int value, int maximum) {
        (void)value;
        (void)maximum;
    }
    // The output picture of a written photo, while "Show Preview" is ticked (never for GIF outputs).
    virtual void preview(const QImage& picture) { (void)picture; }
    virtual void photoFinished(int photo, const BatchPhotoResult& result) {
        (void)photo;
        (void)result;
    }
    // True when a run starts, false when it ends: the window disables and enables its controls.
    virtual void busy(bool running) { (void)running; }
    // The upload's progress text ("Uploading... N % completed") and percent.
    virtual void uploadProgress(const QString& text, int percent) {
        (void)text;
        (void)percent;
    }
    // The run lets pending interface events run: after each photo is shown and after each frame
    // of an animated GIF. A front end that drives the run on the interface thread pumps its event
    // loop here (see EventPump); a worker thread's observer polls its stop flag.
    virtual void letEventsRun() {}
};

// The batch window's choices that a person may change while a run goes on; read each time they
// are used. A run without them keeps the values it started with.
class BatchToggles {
public:
    virtual ~BatchToggles() = default;
    virtual bool preview() const = 0;    // "Show Preview"
    virtual bool openFolder() const = 0; // "Open output folder when the process is done"
    virtual bool upload() const = 0;     // upload every written file
    // The "New DPI" box as each photo is saved (started: the value the run began with). Called
    // from the workers that save the photos, so an answer must be safe to read from any thread.
    virtual int newDpi(int started) const { return started; }
};

} // namespace pellucor
