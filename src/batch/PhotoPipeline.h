#pragma once

// The steps of one photo of a batch, the same for every runner: the headless batch and its shares
// (ParallelBatch over BatchRun workers) and the batch window (OrderedBatch). A run fixes its plan
// before the first photo; a worker renders a photo (decode, turn upright, rotate, crop, resize,
// effect, layers) and encodes it into a file that is not in place yet; the committing side asks
// the overwrite question and puts the file under its planned name; the upload follows. Every
// failure becomes its reason here, once.
//
// A photo's output bytes depend only on the photo, the design, the options and its planned name:
// every photo starts from the design as it was when the worker began (EditorEngine::beginOutputRun).

#include "batch/BatchObserver.h"
#include "batch/BatchRun.h"
#include "batch/GifAdjust.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pellucor {

class AtomicFile;
class BatchUploader;
class EditorEngine;
class MemoryBudget;
class PhotoList;
class Prompts;

// What a run fixes before its first photo; equal for every worker and every share.
struct BatchPlan {
    QString folder; // with a trailing slash
    QStringList photoPaths;
    std::vector<PlannedOutputName> names;
    int formatIndex = kDefaultOutputFormat;
    OutputOptions options;
    ExifBatchEdits exifBatchEdits; // called on the workers: a snapshot of the EXIF editor's rows
    std::shared_ptr<KeepJpegFallbacks> keepJpegFallbacks; // counts photos that could not keep theirs

    int count() const { return int(photoPaths.size()); }
    QString outputPath(int photo) const { return folder + names[size_t(photo)].name; }
    bool writesGif(int photo) const;
};

// The output folder made ready: made when missing, and the scratch files of writers that are gone
// removed. Answers the message the person is shown when it cannot be used ("Please select output
// folder!", "Error! current path is disabled!"), else empty.
QString prepareOutputFolder(const QString& folder);

// The threads one photo's encoder may take beside the run's other workers, so that workers and
// encoders together use the cores and no more (a lone photo gets them all).
int encoderThreadsBeside(int workers);

// The plan of a run over photos with the window's inputs and rename table.
BatchPlan planBatch(const PhotoList& photos, const BatchInputs& inputs, const BatchRenameTable& rename);

// A photo rendered and encoded, waiting for its commit.
struct RenderedPhoto {
    std::unique_ptr<AtomicFile> file; // null when the photo failed
    BatchPhotoResult failure;         // why, when file is null
    QImage preview;                   // when asked for; null for GIF outputs
    RenderedPhoto();
    RenderedPhoto(RenderedPhoto&&) noexcept;
    RenderedPhoto& operator=(RenderedPhoto&&) noexcept;
    ~RenderedPhoto();
    bool ok() const { return file != nullptr; }
};

// The rendering side: one per worker, over the worker's own editor loaded with the design.
class PhotoWorker {
public:
    // budget: shared by every worker of the run; null: none.
    PhotoWorker(EditorEngine& editor, const BatchPlan& plan, MemoryBudget* budget);
    ~PhotoWorker();
    PhotoWorker(const PhotoWorker&) = delete;
    PhotoWorker& operator=(const PhotoWorker&) = delete;

    struct Options {
        const std::atomic<bool>* stop = nullptr; // ends a wait for memory
        GifAdjustProgress gifProgress;           // the frame loop of an animated GIF photo
        bool preview = false;                    // the output picture, for the window's preview
        QSize previewBox;                        // fitted into it; empty: the output picture itself
        // The DPI as this photo is saved, from the one the run started with (the window's box,
        // which may change during a run); empty: the run's own. Called on the worker's thread.
        std::function<int(int started)> newDpi;
    };
    RenderedPhoto render(int photo, const Options& options);

    // Bytes the loaded design holds, whatever the photo.
    qint64 designBytes() const { return m_designBytes; }

private:
    EditorEngine& m_editor;
    const BatchPlan& m_plan;
    MemoryBudget* m_budget;
    qint64 m_designBytes = 0;
    // What the JPEG writer encodes into: one buffer from photo to photo, its pages faulted in once.
    QByteArray m_encodeBuffer;
};

// The committing side: the overwrite question and the move into place, in one run.
class OutputCommitter {
public:
    OutputCommitter(const BatchPlan& plan, Prompts& prompts);

    // Whether photo's output may be written: empty when it may (nothing is there, or the person
    // allowed replacing it), else the photo's skipped result (ending the run on Cancel).
    std::optional<BatchPhotoResult> ask(int photo);
    // Puts the rendered file under the planned name: written, or why not. Replaces what is there
    // only when ask() allowed it; an entry that appeared meanwhile is asked about first.
    BatchPhotoResult commit(int photo, RenderedPhoto& rendered);

private:
    const BatchPlan& m_plan;
    Prompts& m_prompts;
    std::vector<char> m_mayReplace;
    int m_lastAnswer = -1; // a Prompts::Answer, -1 for none
};

// A run's FTP connection: opened at the start when upload is ticked, else at the first written
// photo after it is ticked during the run; a connection that failed is not tried again.
class RunUpload {
public:
    explicit RunUpload(BatchUploader* uploader) : m_uploader(uploader) {}
    // At the start; false when the connection failed (refusal() says why): the run does not start.
    bool begin(bool ticked);
    // Empty when path was uploaded, else why not.
    QString upload(const QString& path, const std::function<bool()>& stopped);
    void end();
    bool connected() const { return m_state == State::Connected; }
    const QString& refusal() const { return m_refusal; }
    QString summary() const;

private:
    enum class State { Off, Connected, Refused };
    BatchUploader* m_uploader;
    State m_state = State::Off;
    QString m_refusal;
};

} // namespace pellucor
