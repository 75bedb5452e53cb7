// The desktop program's command line: photos and folders to open, --help and --version.

#include "shell/AddPhotos.h"
#include "shell/StartArguments.h"

#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

// The raw list still holds Qt's own options and their values, such as -platform xcb, and these
// must not hide a later -h. A bare -- ends the options, so what follows it is a path even if it
// looks like one.
TEST(StartArguments, HelpAndVersionAreFoundBeforeTheApplicationExists) {
    using A = StartArguments::Action;
    const struct {
        QStringList raw;
        A action;
    } cases[] = {
        {{}, A::Start},
        {{"a.jpg", "--version"}, A::Version},
        {{"-platform", "xcb", "-h"}, A::Help},
        {{"--help", "--version"}, A::Help},
        {{"--", "--version"}, A::Start}, // a file of that name
        {{"-platform", "offscreen", "b.png"}, A::Start},
    };
    for (const auto& c : cases)
        EXPECT_EQ(earlyStartAction(c.raw), c.action) << c.raw.join(' ').toStdString();
}

// The second argument is the folder that relative paths start from: ../up/c.png seen from
// /home/u/work gives /home/u/up/c.png. An absolute path keeps its place but loses its trailing
// slash.
TEST(StartArguments, PathsBecomeAbsoluteInTheirOrderAndUnknownOptionsAreRefused) {
    const StartArguments a =
        parseStartArguments({"b.jpg", "/srv/photos/", "../up/c.png", "--", "-odd.jpg"}, "/home/u/work");
    EXPECT_EQ(a.action, StartArguments::Action::Start);
    EXPECT_EQ(a.paths, (QStringList{"/home/u/work/b.jpg", "/srv/photos", "/home/u/up/c.png",
                                    "/home/u/work/-odd.jpg"}));
    // --version decides the action even when a photo comes before it.
    EXPECT_EQ(parseStartArguments({"x.jpg", "--version"}, "/").action, StartArguments::Action::Version);
    try {
        parseStartArguments({"a.jpg", "--fullscreen"}, "/");
        ADD_FAILURE() << "an unknown option was taken";
    } catch (const StartUsageError& e) {
        EXPECT_EQ(e.message, "unknown option --fullscreen");
    }
}

TEST(StartArguments, CommandLineCandidatesTakeFilesAsTheyAreAndAFoldersOwnPhotos) {
    TempDir dir;
    const QString lone = dir.write("lone.jpg", "x");
    dir.write("shoot/b.png", "x");
    dir.write("shoot/a.jpg", "x");
    dir.write("shoot/deeper/c.jpg", "x");
    // missing.jpg does not exist and adds nothing, so two files from shoot and the lone one make
    // three.
    const QStringList candidates =
        addphotos::commandLineCandidates({dir.filePath("shoot"), dir.filePath("missing.jpg"), lone});
    // The folder's files in its own order, as Add folder lists them (admission then takes the photos
    // among them), not its subfolder's; then the file.
    ASSERT_EQ(candidates.size(), 3);
    // The order inside the folder is left open, so both paths are cleaned and sorted before they
    // are compared.
    QStringList fromFolder = {QDir::cleanPath(candidates[0]), QDir::cleanPath(candidates[1])};
    fromFolder.sort();
    EXPECT_EQ(fromFolder, (QStringList{dir.filePath("shoot/a.jpg"), dir.filePath("shoot/b.png")}));
    EXPECT_EQ(candidates[2], lone);
}
