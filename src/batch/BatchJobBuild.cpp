/*
 * Copies a request and a rename rule into plain values that a run can use by itself. renameTable
 * reads the rule's panel row by row, and orderedBatchJob joins that table with the result of
 * batchInputs.
 */
#include "batch/BatchJobBuild.h"

#include "adjustments/ExifWriter.h"
#include "adjustments/RenameRule.h"
#include "shell/PhotoList.h"

namespace pellucor {

BatchInputs batchInputs(const BatchRequest& request) {
    BatchInputs inputs;
    inputs.outputFolder = request.outputFolder;
    inputs.formatIndex = request.formatIndex;
    inputs.options = request.options;
    // The closure holds its own copy of the edits, so it stays valid after the request is gone.
    if (request.exifEdits)
        inputs.exifBatchEdits = [edits = *request.exifEdits](const QByteArray& block) {
            return applyExifEdits(block, edits);
        };
    return inputs;
}

BatchRenameTable renameTable(const RenameRule& rule) {
    BatchRenameTable table;
    table.active = rule.settings.active;
    // The header row is copied too, because planOutputNames looks for photo i in row i + 1.
    for (int row = 0; row < rule.panel.rowCount(); ++row)
        table.rows.emplace_back(rule.panel.cell(0, row), rule.panel.cell(1, row));
    return table;
}

BatchRenameTable renameTable(const RenameSettings& settings, const PhotoList& photos) {
    if (!settings.active) return {};
    QStringList names;
    for (int i = 0; i < photos.count(); ++i)
        names << photos.at(i).name;
    RenameRule rule;
    // The names must be in list order, since rows are matched to photos by position alone.
    rule.load(settings, names);
    return renameTable(rule);
}

OrderedBatchJob orderedBatchJob(const BatchRequest& request, const RenameRule& rename, QSize previewSize) {
    OrderedBatchJob job;
    job.inputs = batchInputs(request);
    job.rename = renameTable(rename);
    job.workers = request.workers;
    job.previewSize = previewSize;
    return job;
}

} // namespace pellucor
