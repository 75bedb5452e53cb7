/*
 * Checks that settings written under a data folder read back from the file, and what each call
 * does when the file is absent or cannot be made. settings::filePath turns a folder into the path
 * that all the other calls take. A failed write makes writeValue throw Error but rememberValue
 * only return false, while readValue falls back to the caller's default.
 */
#include "platform/Error.h"
#include "shell/Settings.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

TEST(SetupValues, WrittenValuesReadBackAndLeaveTheOtherKeysAlone) {
    test::TempDir dir;
    const QString path = settings::filePath(dir.filePath("data/"));
    EXPECT_EQ(settings::readValue(path, settings::kOutputDir, "fallback"), "fallback") << "no file yet";
    // The folder is made before the first write, so this test does not show whether writeValue
    // would create it.
    QDir().mkpath(dir.filePath("data"));
    settings::writeValue(path, settings::kOutputDir, "/photos/out");
    EXPECT_TRUE(settings::rememberValue(path, settings::kOpenPicDir, "/photos/in/"));
    // Writing a key a second time must replace its value and keep kOpenPicDir, which was added in
    // between.
    settings::writeValue(path, settings::kOutputDir, "/photos/out 2");
    EXPECT_EQ(settings::readValue(path, settings::kOutputDir), "/photos/out 2");
    EXPECT_EQ(settings::readValue(path, settings::kOpenPicDir), "/photos/in/");
    EXPECT_EQ(settings::readValue(path, settings::kDirectory, "none"), "none") << "a missing key";
    const QByteArray text = test::readAll(path);
    EXPECT_TRUE(text.startsWith("[Setup]")) << text.toStdString();
    EXPECT_TRUE(text.contains("/photos/out 2")) << text.toStdString();
}

TEST(SetupValues, AFileThatCannotBeWrittenSaysWhyOrIsOnlyNotRemembered) {
    test::TempDir dir;
    // The data folder is a file: nothing can be written under it.
    const QString path = settings::filePath(dir.write("data", "not a folder") + "/");
    try {
        settings::writeValue(path, settings::kOutputDir, "/out");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    EXPECT_FALSE(settings::rememberValue(path, settings::kDirectory, "/in"));
    EXPECT_EQ(settings::readValue(path, settings::kDirectory, "fallback"), "fallback");
}

} // namespace
