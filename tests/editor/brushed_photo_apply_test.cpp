/*
 * Runs applyBrushedPhoto against a real photo list and editor, with the files in a temporary
 * folder. On success the brushed picture is written to the scratch folder under the photo's file
 * name, its path replaces the old one in the list, and the editor loads it if it was showing that
 * photo. On failure an Error is thrown and both list and editor keep the old path. The fixture
 * admits two photos and shows the first, which gives the tests a shown and an unshown one.
 */
#include "editor/BrushedPhotoApply.h"
#include "editor/EditorEngine.h"
#include "platform/Error.h"
#include "platform/ImageCodec.h"
#include "shell/PhotoList.h"
#include "support/Pictures.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::numbered;
using pellucor::test::writePicture;

namespace {

struct BrushedApply : ::testing::Test {
    pellucor::test::TempDir dir;
    pellucor::test::ScriptedPrompts prompts;
    EditorEngine editor{&prompts};
    PhotoList photos;
    QString first, second;

    void SetUp() override {
        editor.photoList = &photos;
        editor.photoCount = [this] { return photos.count(); };
        first = writePicture(dir, "harbour.png", filled(40, 30, 0xFF102030u), false);
        second = writePicture(dir, "field.png", filled(20, 10, 0xFF405060u), false);
        ASSERT_TRUE(photos.admit(first));
        ASSERT_TRUE(photos.admit(second));
        ASSERT_TRUE(editor.showpic(first));
    }
    // The body runs before the members are destroyed, so the wait ends while the list and the
    // temporary folder still exist.
    ~BrushedApply() override { photos.waitForThumbnails(); }
};

TEST_F(BrushedApply, WritesTheScratchFileReplacesThePhotoAndShowsItWhenShown) {
    const QString temp = dir.filePath("data/Temp");
    const BrushedPhoto brushed{numbered(40, 30), false, {}};
    const QString written = applyBrushedPhoto(brushed, first, 0, temp, photos, editor);
    EXPECT_EQ(written, temp + "/harbour.png");
    // QImage's comparison takes the format into account, so both sides are brought to the same one
    // first.
    const QImage back = decode(written).image.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(back, numbered(40, 30).convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(photos.at(0).path, written);
    EXPECT_EQ(photos.at(1).path, second);
    EXPECT_EQ(editor.loadedPath(), written) << "the shown photo is shown again from its new file";

    // The brushed photo brushed again takes a free name; a photo not shown is not shown.
    EXPECT_EQ(applyBrushedPhoto(brushed, written, 0, temp, photos, editor), temp + "/harbour_(new_1).png");
    EXPECT_EQ(applyBrushedPhoto({filled(20, 10, 0xFF000000u), false, {}}, second, 1, temp, photos, editor),
              temp + "/field.png");
    EXPECT_EQ(photos.at(1).path, temp + "/field.png");
    EXPECT_EQ(editor.loadedPath(), temp + "/harbour_(new_1).png");
}

TEST_F(BrushedApply, AFailureSaysWhyAndLeavesTheListAndTheEditorAsTheyWere) {
    // A plain file named data makes it impossible to create data/Temp below it. The second case
    // uses other/Temp, which can be created, so that it fails on the index instead: 5 is past the
    // two photos.
    dir.write("data", "a file where the data folder should be");
    const struct {
        const char* what;
        QString temp;
        int index;
        QString reason;
    } cases[] = {
        {"no folder", dir.filePath("data/Temp"), 0, dir.filePath("data/Temp") + ": cannot create the folder"},
        {"photo gone", dir.filePath("other/Temp"), 5, first + ": no longer in the list"},
    };
    for (const auto& c : cases) {
        try {
            applyBrushedPhoto({numbered(40, 30), false, {}}, first, c.index, c.temp, photos, editor);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), c.reason) << c.what;
        }
        EXPECT_EQ(photos.at(0).path, first) << c.what;
        EXPECT_EQ(editor.loadedPath(), first) << c.what;
    }
}

} // namespace
