#pragma once

// What a batch run is handed, built one way for the batch window and the headless batch: the
// inputs from the window's (or the command line's) values and the rename table fixed before the
// work starts.

#include "adjustments/ExifRows.h"
#include "batch/BatchRun.h"
#include "batch/OrderedBatch.h"

#include <QSize>
#include <QString>

#include <optional>

namespace pellucor {

struct RenameRule;
struct RenameSettings;

struct BatchRequest {
    QString outputFolder;
    int formatIndex = kDefaultOutputFormat;
    OutputOptions options;
    // The EXIF editor's rows in batch mode, written into every JPEG output; none: left alone.
    std::optional<ExifEdits> exifEdits;
    int workers = 0; // 0: one per core
};

// The run's inputs: the request's values; the EXIF rows are a snapshot the workers apply.
BatchInputs batchInputs(const BatchRequest& request);
// The table a run is handed: the rule's rename panel as it stands (row 0 the header, row i + 1
// photo i's old and new name), active as the rule is.
BatchRenameTable renameTable(const RenameRule& rule);
// The table of a template's rename settings built for the photos of the list, in order; an empty
// table when the settings are off.
BatchRenameTable renameTable(const RenameSettings& settings, const PhotoList& photos);
// The batch window's job over the editor's rename rule, with previews fitted into previewSize.
// The design is the caller's to put into the workers (job.loadDesign): it owns the snapshot.
OrderedBatchJob orderedBatchJob(const BatchRequest& request, const RenameRule& rename, QSize previewSize);

} // namespace pellucor
