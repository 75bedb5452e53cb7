/*
 * Checks where the program keeps its data and finds its material, and how its scratch folder is
 * emptied. Temporary folders stand in for the documents and program folders, so each case starts
 * from a known tree. Resolving creates the data folder with its subfolders when it is missing,
 * takes an existing one untouched, and falls back to the program folder when creation fails.
 * Emptying removes the files below Temp but keeps the folders.
 */
#include "shell/Folders.h"
#include "shell/ScratchFolder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

TEST(Folders, FirstStartCreatesTheDataFolderAndItsSevenSubfolders) {
    TempDir docs, program;
    const Folders f = resolveFolders(docs.path() + "/Documents", program.path());
    EXPECT_EQ(f.dataFolder, docs.path() + "/Documents/Tindral/Pellucor/");
    EXPECT_EQ(f.programFolder, program.path() + "/");
    for (const char* sub : {"Example", "Pattern", "Texture", "OutputPic", "MyPhoto", "Temp", "Template"})
        EXPECT_TRUE(QFileInfo(f.dataFolder + sub).isDir()) << sub;
    // Resolving creates folders but writes no settings file.
    EXPECT_FALSE(QFileInfo::exists(f.dataFolder + "Setup.ini"));
}

TEST(Folders, AnExistingDataFolderIsUsedAsItIs) {
    TempDir docs, program;
    // One subfolder is enough to make the data folder exist, so the other six must stay missing.
    QDir().mkpath(docs.path() + "/Tindral/Pellucor/Template");
    const Folders f = resolveFolders(docs.path() + "/", program.path() + "/");
    EXPECT_EQ(f.dataFolder, docs.path() + "/Tindral/Pellucor/");
    EXPECT_FALSE(QFileInfo::exists(f.dataFolder + "OutputPic"))
        << "no subfolder is created for an existing folder";
    EXPECT_EQ(QDir(f.dataFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Template"});
}

TEST(Folders, AnUncreatableDataFolderFallsBackToTheProgramFolder) {
    TempDir docs, program;
    // A plain file where the documents folder should be: nothing can be created below it.
    docs.write("Documents", "not a folder");
    const Folders f = resolveFolders(docs.filePath("Documents"), program.path());
    EXPECT_EQ(f.dataFolder, program.path() + "/");
    EXPECT_FALSE(QFileInfo::exists(program.path() + "/Temp")) << "the fallback creates no subfolder";
}

TEST(Folders, ProgramFolderPrefersTheSharedMaterialBesideTheExecutable) {
    TempDir root;
    QDir().mkpath(root.path() + "/bin");
    // Without share/pellucor beside bin, the executable's own folder is the answer; once it is
    // created, the same call gives the shared folder.
    EXPECT_EQ(programFolderFor(root.path() + "/bin"), root.path() + "/bin/");
    QDir().mkpath(root.path() + "/share/pellucor");
    EXPECT_EQ(programFolderFor(root.path() + "/bin"), root.path() + "/share/pellucor/");
}

TEST(ScratchFolder, EmptiesFilesAtEveryDepthAndKeepsFoldersAndOutsiders) {
    TempDir data;
    const QString dataFolder = data.path() + "/";
    data.write("Temp/a.bmp", "a");
    data.write("Temp/.hidden", "h");
    data.write("Temp/sub/deeper/b.png", "b");
    const QString outside = data.write("Template/keep.tem", "t");
    // A link inside Temp pointing outside must go as a link, never take its target along.
    QDir().mkpath(data.filePath("elsewhere"));
    const QString target = data.write("elsewhere/precious.jpg", "p");
    QFile::link(data.filePath("elsewhere"), data.filePath("Temp/link-to-elsewhere"));

    emptyScratchFolder(dataFolder);

    EXPECT_TRUE(QDir(data.filePath("Temp/sub/deeper")).exists());
    // With these filters isEmpty counts hidden files too and leaves subfolders out, so it is true
    // when no file is left.
    EXPECT_TRUE(QDir(data.filePath("Temp/sub/deeper")).isEmpty(QDir::Files | QDir::Hidden));
    EXPECT_FALSE(QFileInfo::exists(data.filePath("Temp/a.bmp")));
    EXPECT_FALSE(QFileInfo::exists(data.filePath("Temp/.hidden")));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(target));
}
