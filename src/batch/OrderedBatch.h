#pragma once

// The batch window's run: several workers render ahead while the results are committed one by
// one, in list order, on the thread that called run(). Both sides are the photo pipeline's
// (PhotoPipeline.h), as for the headless batch, so the written files are byte for byte those of
// any other run with the same inputs.
//
// Each worker is a thread with its own editor loaded with the design and its own copy of the
// photo list; it renders the next photo into a file not yet in place. The calling thread commits
// the photos in list order: the overwrite question, the move onto the output name, the preview,
// the upload, the count. While it waits for a worker it lets the observer run events every 10 ms
// at most, so a window on that thread stays live and a second click on Run becomes requestStop().
// A stop lets the photo being committed finish (written, not counted); what was rendered ahead of
// it is dropped, as is everything after a Cancel.

#include "batch/BatchRun.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace pellucor {

class BatchUploader;
class EditorEngine;
class OutputCommitter;
class RunUpload;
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
    // The memory all workers together may take; 0: MemoryBudget::machineDefault().
    qint64 memoryLimit = 0;
};

class OrderedBatch {
public:
    // photos: the list the window shows; its selection follows the committed photo.
    OrderedBatch(PhotoList& photos, Prompts& prompts);
    ~OrderedBatch();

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
    // The photos of the last run that failed, with their reasons.
    const std::vector<BatchFailure>& failures() const { return m_failures; }

    // Front-end parts; all optional and not owned, all called on the run's thread.
    BatchObserver* observer = nullptr;
    const BatchToggles* toggles = nullptr;
    BatchUploader* uploader = nullptr;
    FileManager* fileManager = nullptr;
    QString settingsPath; // empty: the settings are not written

private:
    struct Shared;
    void worker(Shared& shared);
    BatchPhotoResult commit(Shared& shared, OutputCommitter& committer, int photo);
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
    int m_lastCommitted = -1;
    QString m_lastOutputPath;
    bool m_openFolderFlag = false;
    QString m_refusal;
    bool m_jobUpload = false;
    std::unique_ptr<RunUpload> m_upload;
    std::vector<BatchFailure> m_failures;
};

} // namespace pellucor
