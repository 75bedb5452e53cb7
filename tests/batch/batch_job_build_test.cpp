/*
 * Checks that a batch job comes out the same whether its rename table is built from stored
 * settings, as a headless batch does, or from the editor's RenameRule, as the window does. The
 * fixture admits two photos and turns renaming on, so both ways work on one list. The first test
 * compares the tables with renaming on and off; the second follows the values of a request into
 * the finished job.
 */
#include "adjustments/RenameRule.h"
#include "batch/BatchJobBuild.h"
#include "shell/PhotoList.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

struct BatchJobBuild : ::testing::Test {
    test::TempDir dir;
    PhotoList photos;
    RenameSettings settings;

    void SetUp() override {
        // Admitted against alphabetical order, so the rows can show that the order of the list
        // decides.
        for (const char* name : {"b.png", "a.png"})
            ASSERT_TRUE(photos.admit(test::writePicture(dir, name, test::filled(8, 6, 0xFF112233u), false)));
        settings.active = true;
        settings.paddingPlaces = 2;
        settings.initialValue = "1";
    }
    // Runs before the members are destroyed, so thumbnail work has ended while the photos' folder
    // still exists.
    ~BatchJobBuild() override { photos.waitForThumbnails(); }
    QStringList names() const {
        QStringList out;
        for (int i = 0; i < photos.count(); ++i)
            out << photos.at(i).name;
        return out;
    }
};

TEST_F(BatchJobBuild, TheWindowAndTheHeadlessBatchHandOverTheSameRenameTable) {
    const BatchRenameTable headless = renameTable(settings, photos);
    ASSERT_TRUE(headless.active);
    ASSERT_EQ(headless.rows.size(), 3u) << "the header and one row per photo";
    // List order, new names counted from 1 with two places of padding.
    EXPECT_EQ(headless.rows[1], std::make_pair(QString("b.png"), QString("001.png")));
    // Two places of padding put two zeros before a one-digit number, so 2 becomes 002.
    EXPECT_EQ(headless.rows[2], std::make_pair(QString("a.png"), QString("002.png")));

    // The editor's rule, loaded from the same settings for the same list (as a template does).
    RenameRule editorRule;
    editorRule.load(settings, names());
    const OrderedBatchJob job = orderedBatchJob(BatchRequest{}, editorRule, QSize(200, 150));
    EXPECT_TRUE(job.rename.active);
    EXPECT_EQ(job.rename.rows, headless.rows);

    // Off: the headless batch hands over no table; the window hands over its panel as it stands,
    // the new names equal to the old ones.
    settings.active = false;
    EXPECT_FALSE(renameTable(settings, photos).active);
    EXPECT_TRUE(renameTable(settings, photos).rows.empty());
    // reset() turns the rule off but keeps its photos, so the table below is inactive and still
    // has three rows.
    editorRule.reset();
    const BatchRenameTable off = renameTable(editorRule);
    EXPECT_FALSE(off.active);
    ASSERT_EQ(off.rows.size(), 3u);
    EXPECT_EQ(off.rows[1], std::make_pair(QString("b.png"), QString("b.png")));
}

TEST_F(BatchJobBuild, TheRequestsValuesAndTheExifRowsReachTheRun) {
    BatchRequest request;
    request.outputFolder = dir.filePath("out");
    request.formatIndex = 3;
    request.options.jpeg_quality = 77;
    request.workers = 2;
    RenameRule rule;
    rule.load(settings, names());
    OrderedBatchJob job = orderedBatchJob(request, rule, QSize(320, 240));
    EXPECT_EQ(job.inputs.outputFolder, request.outputFolder);
    EXPECT_EQ(job.inputs.formatIndex, 3);
    EXPECT_EQ(job.inputs.options.jpeg_quality, 77);
    EXPECT_EQ(job.workers, 2);
    EXPECT_EQ(job.previewSize, QSize(320, 240));
    EXPECT_FALSE(job.inputs.exifBatchEdits) << "no EXIF rows: the blocks stay as they are";
    EXPECT_FALSE(job.loadDesign) << "the caller owns the design snapshot";

    // Edits that are present count even with nothing filled in; the job above was built while the
    // request had none.
    request.exifEdits = ExifEdits{};
    EXPECT_TRUE(batchInputs(request).exifBatchEdits);
}

} // namespace
