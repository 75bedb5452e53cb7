/*
 * Exercises the settings file reader and writer on real files in a temporary folder. The tests
 * cover lookup with defaults, matching without regard to case, the strict parsing of integers, and
 * writes that reach the disk at once. Two more cover failure: a write that cannot succeed must
 * throw and leave the old content, and a path that is too large or no regular file must be refused
 * with a reason while reads fall back to the default.
 */
#include "platform/IniFile.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using pellucor::IniFile;
using pellucor::test::TempDir;

TEST(IniFile, MissingFileSectionAndKeyGiveTheDefault) {
    TempDir dir;
    const QString path = dir.filePath("Setup.ini");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Setup", "OutputDir", "dflt"), "dflt");
    EXPECT_EQ(ini.readInteger("Setup", "Date_count", 7), 7);
    EXPECT_FALSE(QFileInfo::exists(path)) << "reading must not create the file";
}

TEST(IniFile, SectionsAndKeysMatchWithoutRegardToCase) {
    TempDir dir;
    // The spaces around the equals sign in the second key are deliberate: they must belong neither
    // to the key nor to the value, or the read of 3 below would give the default 1.
    const QString path = dir.write("Setup.ini", "[setup]\noutputdir=/photos/out\nOUTPUTFORMAT = 3\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Setup", "OutputDir", ""), "/photos/out");
    EXPECT_EQ(ini.readString("SETUP", "OutputDIR", ""), "/photos/out");
    EXPECT_EQ(ini.readInteger("Setup", "OutputFormat", 1), 3);
}

TEST(IniFile, EmptyValueIsEmptyTextButNotAnInteger) {
    TempDir dir;
    const QString path = dir.write("Setup.ini", "[Setup]\nFtpPort=\nDate_count=\n");
    IniFile ini(path);
    // A key that is present but empty counts as found, so the default "21" is not used. An empty
    // text is no number, though, so readInteger does fall back to its default.
    EXPECT_EQ(ini.readString("Setup", "FtpPort", "21"), "");
    EXPECT_EQ(ini.readInteger("Setup", "Date_count", 5), 5);
}

TEST(IniFile, ReadIntegerAcceptsOnlyDecimalIntegers) {
    const struct {
        const char* text;
        int expected; // default 42 marks "not an integer"
    } cases[] = {
        {"0", 0},           {"8", 8},
        {"-3", -3},         {"+12", 12},
        {" 17 ", 17},       {"2147483647", 2147483647},
        {"2147483648", 42}, {"-2147483649", 42},
        {"0x10", 42},       {"$10", 42},
        {"1.5", 42},        {"1e3", 42},
        {"abc", 42},        {"7z", 42},
        {"-", 42},          {"", 42},
    };
    TempDir dir;
    for (const auto& c : cases) {
        // Each pass writes t.ini again and reads it through a new IniFile, so no case can see the
        // value of the one before. The table brackets the range of a 32-bit int: 2147483647 is
        // read, while one more gives the default 42 instead of wrapping.
        const QString path = dir.write("t.ini", QByteArray("[Setup]\nk=") + c.text + "\n");
        EXPECT_EQ(IniFile(path).readInteger("Setup", "k", 42), c.expected) << c.text;
    }
}

TEST(IniFile, WritesReachTheDiskAndAFreshReaderSeesThem) {
    TempDir dir;
    const QString path = dir.filePath("Setup.ini");
    {
        IniFile ini(path);
        ini.writeString("Setup", "OutputDir", QString::fromUtf8("/home/ü/写真 out"));
        // Nothing is buffered: a second reader opened before the first lets go sees the value.
        EXPECT_EQ(IniFile(path).readString("Setup", "outputdir", ""), QString::fromUtf8("/home/ü/写真 out"));
        ini.writeInteger("Setup", "Date_count", -4);
        ini.writeString("SETUP", "OUTPUTDIR", "/second");
    }
    IniFile again(path);
    EXPECT_EQ(again.readInteger("Setup", "Date_count", 0), -4);
    EXPECT_EQ(again.readString("Setup", "OutputDir", ""), "/second");
    // Rewriting a key with other casing must not leave two lines for it.
    EXPECT_EQ(pellucor::test::readAll(path).toLower().count("outputdir"), 1);
}

TEST(IniFile, FailedWriteThrowsAndLeavesTheOldFile) {
    TempDir dir;
    const QString path = dir.write("sub/Setup.ini", "[Setup]\nDate=2020-01-01\n");
    // The reader is made before the folder is locked, so only the write meets the unwritable
    // folder.
    IniFile ini(path);
    {
        pellucor::test::UnwritableFolder locked(dir.filePath("sub"));
        // GTEST_SKIP returns from the test, so the check after the block is skipped as well.
        if (!locked.active()) GTEST_SKIP() << "cannot make a folder unwritable here";
        EXPECT_THROW(ini.writeString("Setup", "Date", "2026-12-15"), pellucor::Error);
    }
    EXPECT_EQ(IniFile(path).readString("Setup", "Date", ""), "2020-01-01");
}

TEST(IniFile, AFileThatIsNoSettingsFileIsNotReadAndSaysWhy) {
    TempDir dir;
    // These 24 bytes are the only content that matters; newlines pad them to the limit without
    // adding another key.
    const QByteArray line = "[Setup]\nOutputDir=/kept\n";
    // Exactly the largest size is still read; one byte more is refused unread.
    const QByteArray largest = line + QByteArray(IniFile::kMaxBytes - line.size(), '\n');
    const struct {
        const char* name;
        // Takes a path relative to the temporary folder and returns the path that the reader is to
        // open.
        std::function<QString(const QString&)> make; // lays the file at path
        const char* refusal;                         // empty: read
    } cases[] = {
        {"the largest", [&](const QString& p) { return dir.write(p, largest); }, ""},
        {"a link to a settings file",
         [&](const QString& p) {
             const QString target = dir.write(p + ".real", line);
             QFile::link(target, dir.filePath(p));
             return dir.filePath(p);
         },
         ""},
        {"one byte more", [&](const QString& p) { return dir.write(p, largest + "\n"); },
         "is larger than 1 MB (1048577 bytes)"},
        {"200 MB (sparse)",
         [&](const QString& p) {
             QFile f(dir.write(p, line));
             // 200 shifted left by 20 bits is 209715200 bytes, the number expected in the refusal.
             // Growing the file by resize writes no data where the file system supports holes.
             EXPECT_TRUE(f.resize(200ll << 20));
             return f.fileName();
         },
         "is larger than 1 MB (209715200 bytes)"},
        {"a link to /dev/zero",
         [&](const QString& p) {
             // The device reports a size of 0 yet never ends, so a size check alone would let it
             // through and reading to the end would not finish.
             QFile::link("/dev/zero", dir.filePath(p));
             return dir.filePath(p);
         },
         "is not a regular file"},
        {"a pipe nobody writes to",
         [&](const QString& p) {
             // Opening a pipe for reading normally blocks until someone opens it for writing, so a
             // reader that opened first and checked afterwards would hang the test here.
             EXPECT_EQ(::mkfifo(QFile::encodeName(dir.filePath(p)).constData(), 0600), 0);
             return dir.filePath(p);
         },
         "is not a regular file"},
        {"a folder",
         [&](const QString& p) {
             QDir().mkpath(dir.filePath(p));
             return dir.filePath(p);
         },
         "is not a regular file"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case keeps the makers apart, since each of them creates the same name as a
        // file, link, pipe or folder.
        const QString folder = QString("case%1").arg(++n);
        QDir().mkpath(dir.filePath(folder));
        const QString path = c.make(folder + "/Setup.ini");
        const IniFile ini(path);
        EXPECT_EQ(ini.refusal(), c.refusal);
        EXPECT_EQ(ini.readString("Setup", "OutputDir", "default"), *c.refusal ? "default" : "/kept");
    }
}
