#pragma once

// The batch window's run: several workers render ahead while the results are committed one by
// one, in list order, on the thread that called run().
//
// Each worker is a thread with its own editor loaded with the design and its own copy of the
// photo list. It takes the next photo, renders it and encodes it into a hidden scratch file in the
// output folder (the outputs' names are fixed before work starts). The calling thread commits the
// photos in list order: it asks the overwrite question, moves the scratch file onto its output
// name, shows the preview, uploads, and counts. While it waits for a worker it lets the observer
// run events every 10 ms at most, so a window on that thread stays live and a second click on Run
// becomes requestStop(). A stop lets the photo being committed finish (written, not counted);
// what was rendered ahead of it is dropped, as is everything after a Cancel. The written files
// are byte for byte those of a single BatchRun with the same inputs.

#include "batch/BatchRun.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>

namespace pellucor {

class BatchUploader;
class EditorEngine;
class FileManager;
class PhotoList;
class Prompts;

struct OrderedBatchJob {
    BatchInputs inputs; // inputs.exifBatchEdits is called on the workers: give a snapshot
    BatchRenameTable rename;
    int workers = 0; // 0: one per core; never more than photos
    // Puts the design into a worker's editor, on the worker's thread; false: that worker gives up
    // and leaves its photos to the others (with none left, every photo fails).
    std::function<bool(EditorEngine& editor)> loadDesign;
    // The size the preview pictures are fitted into (by the workers); empty: no previews.
    QSize previewSize;
};

class OrderedBatch {
public:
    // photos: the list the window shows; its selection follows the committed photo.
    OrderedBatch(PhotoList& photos, Prompts& prompts);

    bool running() const { return m_running; }
    // Any thread: the photo being committed is finished, nothing after it.
    void requestStop() { m_stop.store(true); }
    bool stopRequested() const { return m_stop.load(); }

    // Runs the job to its end (nothing when the list is empty or a run is going on). Afterwards
    // OutputDir and OutputFormat are stored, then the completion message or the file manager.
    void run(const OrderedBatchJob& job);

    // What the last run did.
    int completed() const { return m_completed; }
    int uploadFailures() const { return m_uploadFailures; }
    const QString& lastOutputPath() const { return m_lastOutputPath; }
    // The last photo that was committed (written or not); -1 when none.
    int lastCommittedPhoto() const { return m_lastCommitted; }
    bool openFolderFlag() const { return m_openFolderFlag; }
    // Why the last run did not start (its upload could not connect); empty when it started.
    const QString& refusal() const { return m_refusal; }

    // Front-end parts; all optional and not owned, all called on the run's thread.
    BatchObserver* observer = nullptr;
    const BatchToggles* toggles = nullptr;
    BatchUploader* uploader = nullptr;
    FileManager* fileManager = nullptr;
    QString settingsPath; // empty: the settings are not written

private:
    struct Shared;
    void worker(Shared& shared);
    BatchPhotoResult commit(Shared& shared, int photo);
    bool preview() const;
    bool upload() const;
    void letEventsRun() {
        if (observer) observer->letEventsRun();
    }

    PhotoList& m_photos;
    Prompts& m_prompts;
    bool m_running = false;
    std::atomic<bool> m_stop{false};
    int m_completed = 0;
    int m_uploadFailures = 0;
    int m_lastAnswer = -1;
    int m_lastCommitted = -1;
    QString m_lastOutputPath;
    bool m_openFolderFlag = false;
    QString m_refusal;
    bool m_uploadConnected = false;
};

} // namespace pellucor
