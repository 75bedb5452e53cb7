#include "editor/EditorEngine.h"

#include "platform/ImageCodec.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace pellucor;

// The editor gives "Aged photo" the aged-film texture built into the program: its dark rounded
// border darkens the photo's corners while the middle stays light.
TEST(BuiltinTexture, AgedPhotoMultipliesByTheBuiltInFilmTexture) {
    pellucor::test::ScriptedPrompts prompts;
    EditorEngine editor(&prompts);
    editor.photoCount = [] { return 1; };
    editor.design().effectId = 9;
    QImage photo(512, 384, QImage::Format_ARGB32);
    photo.fill(0xFFF0F0F0u);
    pellucor::test::TempDir dir;
    const QString path = dir.filePath("light.png");
    encode(photo, false, {}, path);
    ASSERT_TRUE(editor.showpic(path));
    const QImage shown = editor.shownPhoto().convertToFormat(QImage::Format_RGB32);
    const QColor corner = QColor::fromRgb(shown.pixel(1, 1));
    const QColor middle = QColor::fromRgb(shown.pixel(256, 192));
    EXPECT_LT(corner.lightness(), 60) << "the film's black border";
    EXPECT_GT(middle.lightness(), 150);
}
