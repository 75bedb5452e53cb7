/*
 * Checks how a saved template is described in lines of text and how the template library lists,
 * applies, saves, renames, deletes, exports and imports template files. The library works on a
 * folder inside a scratch folder and asks its registered windows for names and paths; a test sets
 * those answers, and the answer to yes-or-no questions, before it makes the call. Results are read
 * from the returned flag, the recorded messages, the tiles and the files on disk. Tile indexes
 * refer to the latest listing, so they shift when files are added, renamed or removed.
 */
#include "editor/TemplateLibrary.h"

#include "editor/Design.h"
#include "editor/EditorEngine.h"
#include "layers/PhotoView.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "support/Pictures.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "support/TemplateBomb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::TempDir;

namespace {

// Where the version float sits: magic (4), banner text (4 + 2 × 45).
constexpr qsizetype kVersionAt = 4 + 4 + 90;

// The first six lines of the information text. The effect stands at index 4, which later tests use
// to pick it out.
QStringList head(int text, int image, const QString& effect, const QString& frame) {
    return {"The template includes items as below",
            "",
            "Text watermark " + QString::number(text),
            "Image watermark " + QString::number(image),
            "Effect " + effect,
            frame};
}

TEST(TemplateInformation, LinesOfASavedTemplateWithEffect24) {
    TempDir dir;
    PhotoView view; // outlives the layers
    view.setPhoto(filled(400, 300, 0xFF808080u));
    Design design;
    design.layers.push_back(
        std::make_unique<TTextLayer>(QStringList{"a"}, &view, TRototaBack{}, TFontSizeBack{}));
    design.layers.push_back(
        std::make_unique<TTextLayer>(QStringList{"b"}, &view, TRototaBack{}, TFontSizeBack{}));
    // An image layer without a picture file is counted like one that has a picture.
    design.layers.push_back(std::make_unique<TImageLayer>(QString(), &view, TRototaBack{}));
    design.effectId = 24;
    const QString path = dir.filePath("t.tem");
    saveTemplate(design, path);

    // The name of effect 24 ends in a blank, which belongs to the expected text.
    const QStringList expected = head(2, 1, "EnhanceColor ", "Photo frame: No.") +
                                 QStringList{"Resize: Deactivated.", "Rename: Deactivated."};
    EXPECT_EQ(templateInformationLines(path), expected);
    design.layers.clear();
}

TEST(TemplateInformation, EffectResizeFrameAndRenameLines) {
    // unit is the number stored in the file: 0 gives the pixel lines, 1 the percentage lines, and
    // 2 reads as deactivated although resize is true. Effect ids 0 and 30 have names, while −1 and
    // 31 fall outside and read as deactivated. tail starts with the frame line, because head()
    // takes that as its last one.
    const struct {
        int effect;
        bool frame;
        bool resize;
        int unit;
        bool rename;
        QString effectText;
        QStringList tail;
    } cases[] = {
        {-1,
         false,
         false,
         0,
         false,
         "Deactivated.",
         {"Photo frame: No.", "Resize: Deactivated.", "Rename: Deactivated."}},
        {0,
         true,
         true,
         0,
         true,
         "Inverting",
         {"Photo frame: Yes.", "Resize with Pixel Mode:",
          "Image is resized to Width 800 pixel/Hight 600 pixel.", "Rename: Activated."}},
        {30,
         false,
         true,
         1,
         false,
         "Curves",
         {"Photo frame: No.", "Reizize with Percentage Mode:",
          "Image is resized to 800% of original width/600% of original width.", "Rename: Deactivated."}},
        // An id outside the table, and a unit the file should not carry.
        {31,
         false,
         true,
         2,
         false,
         "Deactivated.",
         {"Photo frame: No.", "Resize: Deactivated.", "Rename: Deactivated."}},
        {5,
         false,
         false,
         0,
         false,
         "Hand painted",
         {"Photo frame: No.", "Resize: Deactivated.", "Rename: Deactivated."}},
    };
    for (const auto& c : cases) {
        TemplateSummary s;
        s.textLayers = 3;
        s.imageLayers = 4;
        s.effectId = c.effect;
        s.frame = c.frame;
        s.resizeActive = c.resize;
        s.resizeUnit = c.unit;
        // The size is filled in for every case, so those without resizing show that it is then
        // left out of the text.
        s.resizeWidth = "800";
        s.resizeHeight = "600";
        s.renameActive = c.rename;
        // Splits tail: its first line goes to head() and the rest follows. The pixel case has four
        // lines in tail, which gives 6 + 3 = 9.
        QStringList expected = head(3, 4, c.effectText, c.tail.first()) + c.tail.mid(1);
        EXPECT_EQ(templateInformationLines(s), expected) << c.effect;
    }
}

TEST(TemplateInformation, NothingForAForeignFileANewerVersionOrAMissingFile) {
    TempDir dir;
    Design design;
    design.effectId = 3;
    const QString path = dir.filePath("t.tem");
    saveTemplate(design, path);
    // Shows that the file is readable as saved, so the empty result for the newer version comes
    // from the change made to it.
    ASSERT_FALSE(templateInformationLines(path).isEmpty());

    QByteArray newer = pellucor::test::readAll(path);
    const float v = 1.2f;
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    // Overwrites the four version bytes at offset 98 and leaves the rest, so the version is the
    // one reason for refusal.
    qToLittleEndian(bits, newer.data() + kVersionAt);
    EXPECT_TRUE(templateInformationLines(dir.write("newer.tem", newer)).isEmpty());
    // The first four bytes are "TEX " where a template has "TEM ".
    EXPECT_TRUE(
        templateInformationLines(dir.write("foreign.tem", "TEX and more bytes than a header")).isEmpty());
    EXPECT_TRUE(templateInformationLines(dir.filePath("missing.tem")).isEmpty());
}

} // namespace

namespace {

// The library of an editor whose template folder lives in a scratch folder.
struct Library : ::testing::Test {
    // The members are built in this order and destroyed in reverse: the editor needs prompts, the
    // library needs the editor and the folder, and the registration, declared last, goes before
    // the window and the library.
    TempDir dir;
    pellucor::test::ScriptedPrompts prompts;
    EditorEngine editor{&prompts};
    // Ends in a slash because the tests put file names straight after it. The folder itself is
    // made in SetUp(), after the library was given its path.
    QString folder = dir.filePath("Template") + "/";
    TemplateLibrary library{editor, folder};
    // Without a value it stands for Cancel, which is not the same as a name that is an empty
    // string.
    std::optional<QString> nextName;
    // The window's answers: the name box gives nextName, the choosers the folder and file below.
    struct Window : TemplateLibraryWindow {
        explicit Window(Library& t) : t(t) {}
        // Read at the moment of asking, so a test can change nextName between calls without
        // registering a new window.
        std::optional<QString> askName() override { return t.nextName; }
        QString chooseExportFolder() override { return exportFolder; }
        QString chooseImportFile() override { return importFile; }
        Library& t;
        QString exportFolder, importFile;
    } window{*this};
    ObserverRegistration windowRegistration = library.addWindow(window);

    void SetUp() override {
        QDir().mkpath(folder);
        editor.view().ClientSize = QSize(400, 300);
        ASSERT_TRUE(editor.showpic(
            pellucor::test::writePicture(dir, "photo.png", filled(400, 300, 0xFF808080u), false)));
    }
    // A template of its own content, so a test can tell files apart.
    QString templateFile(const QString& fileName, int effect) {
        // The effect id is the one thing set in this design, and the information lines can read it
        // back from the file.
        Design design;
        design.effectId = effect;
        const QString path = folder + fileName;
        saveTemplate(design, path);
        return path;
    }
    QStringList names() const {
        QStringList out;
        for (const TemplateTile& tile : library.tiles())
            out << tile.name;
        return out;
    }
};

TEST_F(Library, ListsTemTopLevelFilesOfAnyCaseAndCountsThem) {
    // Before the first list() the caption carries no number; an empty folder then gives 0.
    EXPECT_EQ(library.caption(), "Template:");
    library.list();
    EXPECT_TRUE(library.tiles().empty());
    EXPECT_EQ(library.caption(), "Template(0):");

    templateFile("a.TEM", 1);
    templateFile("b.tem", 2);
    // Three things that must not be counted: another extension, a template in a subfolder, and a
    // folder whose own name ends in .tem.
    dir.write("Template/notes.txt", "x");
    dir.write("Template/deeper/c.tem", "x");
    QDir().mkpath(folder + "folder.tem");
    library.list();
    EXPECT_EQ(names(), (QStringList{"a", "b"}));
    EXPECT_EQ(library.caption(), "Template(2):");
    ASSERT_EQ(library.tiles().size(), 2u);
    EXPECT_EQ(library.tiles()[0].fileName, "a.TEM");
    // The second tile starts 106 pixels along, the same tile step that the scroll sum in the next
    // test uses.
    EXPECT_EQ(library.tiles()[1].position, QPoint(106, 7));
    EXPECT_EQ(library.selected(), -1);
}

TEST_F(Library, ApplyLoadsAndAFailedLoadGivesTheSelectionBack) {
    templateFile("good.tem", 7);
    dir.write("Template/other.tem", "not a template at all");
    library.list();
    ASSERT_EQ(names(), (QStringList{"good", "other"}));
    // A second window beside the fixture's, which records the pauses asked of it and the design
    // changes it is told about.
    struct : TemplateLibraryWindow {
        std::vector<int> waits;
        int replaced = 0;
        void wait(int ms) override { waits.push_back(ms); }
        void designReplaced() override { ++replaced; }
    } strip;
    const ObserverRegistration registration = library.addWindow(strip);
    std::vector<int>& waits = strip.waits;
    // Set before apply(), since the scroll position is worked out from it: half of 100 is the 50
    // that is taken off.
    library.stripWidth = 100;
    int& replaced = strip.replaced;

    EXPECT_TRUE(library.apply(0));
    EXPECT_EQ(editor.design().effectId, 7);
    EXPECT_EQ(library.selected(), 0);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(library.stripScroll, 3) << "106 × 0 − 100 / 2 + 53";
    EXPECT_EQ(waits, std::vector<int>{10});

    prompts.confirmAnswer = true; // the question before a design is replaced
    // The file gets past the question and then fails, so tile 0 must be the selected one
    // afterwards, both in the index and in the tiles' flags. The count of replaced designs stays
    // at 1 because windows are not told of a load that failed.
    EXPECT_FALSE(library.apply(1));
    EXPECT_EQ(library.selected(), 0);
    EXPECT_TRUE(library.tiles()[0].selected);
    EXPECT_FALSE(library.tiles()[1].selected);
    EXPECT_EQ(prompts.messages.last(),
              "Failed to load template!\nThe is not a valid template file, please choose a "
              "valid template (*.tem) and try again.");
    EXPECT_EQ(editor.design().effectId, 7);
    EXPECT_EQ(replaced, 1);
}

TEST_F(Library, SaveWarnsOnAnEmptyDesignAndWritesUnderTheTypedName) {
    nextName = "first";
    // An empty design is refused even with a usable name at hand; the effect id set next is enough
    // for the save to go through.
    EXPECT_FALSE(library.saveCurrentDesign());
    EXPECT_EQ(prompts.messages,
              QStringList{"Nothing changes! Please make some changes before clicking the \"Template\"."});

    editor.design().effectId = 5;
    EXPECT_TRUE(library.saveCurrentDesign());
    EXPECT_EQ(prompts.messages.last(),
              "Current settings has been saved successfully! \nYou can load the saved template "
              "to recovery current settings anytime anywhere.");
    EXPECT_EQ(names(), QStringList{"first"});
    EXPECT_EQ(templateInformationLines(folder + "first.tem")[4], "Effect Hand painted");

    // Here the name has a value, the empty string, and writing it would create a file called just
    // .tem.
    nextName = ""; // never from the box; refused all the same
    EXPECT_FALSE(library.saveCurrentDesign());
    EXPECT_FALSE(QFileInfo::exists(folder + ".tem"));
    EXPECT_EQ(names(), QStringList{"first"});

    nextName.reset(); // Cancel
    EXPECT_FALSE(library.saveCurrentDesign());

    // Put after the folder this would lead to outside.tem one level up, which is why the check
    // looks there.
    nextName = "../outside"; // never from the box; refused all the same
    EXPECT_FALSE(library.saveCurrentDesign());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("outside.tem")));
    EXPECT_EQ(prompts.messages.last(),
              "Failed to create template! \n\nUsually, get this error tip because you have no "
              "enough system privileges.\nPlease check that the template folder \"" +
                  folder + "\" can be written to, and then try again.");
}

// Covers two failures with two texts: when the folder cannot be made, one line break follows the
// exclamation mark; when the file cannot be written, a blank and two breaks do.
TEST_F(Library, SaveWithoutAFolderOrWithoutWriteAccessShowsWhyAndKeepsTheOldFile) {
    editor.design().effectId = 2;
    nextName = "t";
    // The path runs through a regular file named file, so the folder cannot be created whatever
    // rights the account has.
    TemplateLibrary blocked(editor, dir.write("file", "x") + "/Template/");
    const ObserverRegistration blockedWindow = blocked.addWindow(window);
    EXPECT_FALSE(blocked.saveCurrentDesign());
    EXPECT_EQ(prompts.messages.last(),
              "Failed to create template!\nUsually, get this error tip because you have no "
              "enough system privileges.\nPlease check that the template folder \"" +
                  blocked.folder() + "\" can be written to, and then try again.");

    // Written before the folder is locked. Its effect 9 differs from the design's 2, so an
    // overwrite would show in the bytes.
    const QString old = templateFile("t.tem", 9);
    const QByteArray before = pellucor::test::readAll(old);
    pellucor::test::UnwritableFolder guard(folder);
    // In a folder that stays writable the save would succeed, so the remaining checks are skipped
    // rather than failed.
    if (!guard.active()) GTEST_SKIP() << "cannot make a folder unwritable here";
    EXPECT_FALSE(library.saveCurrentDesign());
    EXPECT_TRUE(prompts.messages.last().startsWith("Failed to create template! \n\n"));
    EXPECT_EQ(pellucor::test::readAll(old), before);
}

TEST_F(Library, NameBoxRefusesTheNineCharactersAndAsksBeforeReplacing) {
    templateFile("taken.tem", 1);
    TemplateNameBox box(folder, &prompts);
    box.setText("left over");
    box.open();
    EXPECT_EQ(box.text(), "");
    // Typing drops the forbidden characters: 19 go in, and the ten letters a to j stay.
    box.type("a/b\\c:d*e?f<g>h\"i|j");
    EXPECT_EQ(box.text(), "abcdefghij");
    EXPECT_TRUE(box.ok());

    // setText() does not filter, so a pasted slash reaches ok(), which has to check the text
    // again.
    box.setText("pasted/name");
    EXPECT_FALSE(box.ok());
    EXPECT_EQ(
        prompts.messages.last(),
        "A filename cannot contain any of the characters. Please retype a new name.\n/,\\,:,*,?,<,>,\",|");

    // The answer decides: no keeps the box open, yes lets it close. The box itself leaves the
    // existing file alone, as the rename test below checks.
    box.setText("taken");
    prompts.confirmAnswer = false;
    EXPECT_FALSE(box.ok());
    EXPECT_EQ(prompts.questions.last(),
              "There is already a template with the same name, would you like to replace the old one?");
    prompts.confirmAnswer = true;
    EXPECT_TRUE(box.ok());
    // An empty name would be the hidden file ".tem" that no listing shows: the box stays open.
    box.setText("");
    EXPECT_FALSE(box.ok());
    EXPECT_EQ(prompts.messages.last(), "Please enter a name for the template.");
    EXPECT_EQ(TemplateNameBox::title(), "Tips");
    EXPECT_EQ(TemplateNameBox::prompt(), "Please enter a name for the template.");
}

TEST_F(Library, RenameNeverReplacesAndDeleteAsksFirst) {
    const QString a = templateFile("a.tem", 1);
    const QString b = templateFile("b.tem", 2);
    // Read before the first rename, so that the contents can be followed under their new names.
    const QByteArray aBytes = pellucor::test::readAll(a), bBytes = pellucor::test::readAll(b);
    library.list();
    // The box asks about replacing "b"; OK lets it close, and the move still refuses.
    TemplateNameBox box(folder, &prompts);
    box.setText("b");
    ASSERT_TRUE(box.ok());
    nextName = box.text();
    EXPECT_FALSE(library.rename(0));
    EXPECT_EQ(prompts.messages.last(), "A template named \"b\" already exists.") << "says why";
    EXPECT_EQ(pellucor::test::readAll(a), aBytes);
    EXPECT_EQ(pellucor::test::readAll(b), bBytes);
    EXPECT_EQ(names(), (QStringList{"a", "b"}));

    nextName = "c";
    EXPECT_TRUE(library.rename(0));
    EXPECT_EQ(names(), (QStringList{"b", "c"}));
    EXPECT_EQ(pellucor::test::readAll(folder + "c.tem"), aBytes);

    // With a now called c, b has moved up to index 0, so remove(0) means b here and in the second
    // try.
    prompts.confirmAnswer = false;
    EXPECT_FALSE(library.remove(0));
    EXPECT_EQ(prompts.questions.last(),
              "Are you sure delete the template? It can't be recovered after template is deleted.");
    EXPECT_TRUE(QFileInfo::exists(b));
    prompts.confirmAnswer = true;
    EXPECT_TRUE(library.remove(0));
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_EQ(names(), QStringList{"c"});
}

TEST_F(Library, InformationExportAndImport) {
    templateFile("fx.tem", 24);
    library.list();
    // The information lines are joined with line breaks into one message, which is split again
    // below to reach the effect.
    library.showInformation(0);
    ASSERT_FALSE(prompts.messages.isEmpty());
    EXPECT_EQ(prompts.messages.last().split('\n')[4], "Effect EnhanceColor ");

    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    window.exportFolder = out;
    prompts.messages.clear();
    // Listing selects nothing, so there is no template to export until apply(0) has selected one.
    EXPECT_FALSE(library.exportSelected());
    EXPECT_EQ(prompts.messages, QStringList{"Please choose a template which you want to export!"});

    ASSERT_TRUE(library.apply(0));
    // A file of the same name in the target folder is kept, and the export fails without a
    // message, unlike the import further down, which reports the clash.
    dir.write("out/fx.tem", "someone else's file");
    prompts.messages.clear();
    EXPECT_FALSE(library.exportSelected());
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(pellucor::test::readAll(out + "/fx.tem"), "someone else's file");
    QFile::remove(out + "/fx.tem");
    EXPECT_TRUE(library.exportSelected());
    EXPECT_EQ(prompts.messages, QStringList{"Export template successfully!"});
    EXPECT_EQ(pellucor::test::readAll(out + "/fx.tem"), pellucor::test::readAll(folder + "fx.tem"));

    window.importFile = out + "/fx.tem";
    // The exported copy has the name of the template still in the library, so it cannot come in
    // beside it.
    EXPECT_FALSE(library.importTemplate());
    EXPECT_EQ(prompts.messages.last(), "There is already a template with the same name.");
    const QString foreign = dir.write("elsewhere/new.tem", "anything: not examined");
    window.importFile = foreign;
    // Import takes the file although its content is no template; such a file is refused later,
    // when it is applied.
    EXPECT_TRUE(library.importTemplate());
    EXPECT_EQ(prompts.messages.last(), "Import template successfully!");
    EXPECT_EQ(names(), (QStringList{"fx", "new"}));
    // fx was selected until now; after the import the new listing has no selection.
    EXPECT_EQ(library.selected(), -1);

    EXPECT_EQ(TemplateLibrary::importFilter(), "Watermark Template File (*.tem)");
    const QString text = TemplateLibrary::explanationText();
    for (const char* heading : {"What's The Template", "How to Save The Template", "How to Use The Template"})
        EXPECT_TRUE(text.contains(QString(heading) + "\n")) << heading;
}

} // namespace

// Puts one unusable file after another into the library's folder and applies it. The damaged ones
// give a single message with the reason, the newer version gives none, and the design's effect 7
// must survive them all.
TEST_F(Library, AFailedLoadSaysWhyExceptForANewerVersion) {
    editor.design().effectId = 7;
    QFile good(templateFile("good.tem", 3));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray whole = good.readAll();
    QByteArray nan = whole, newer = whole;
    // A NaN compares false with every number, so a test such as version > 1.1 would not stop it;
    // it has a message of its own.
    qToLittleEndian<float>(std::numeric_limits<float>::quiet_NaN(), nan.data() + kVersionAt);
    qToLittleEndian<float>(1.2f, newer.data() + kVersionAt);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message; // empty: none
    } cases[] = {
        {"empty.tem", "",
         "Failed to load template!\nThe file is truncated or corrupted (template: the data ends too early)."},
        {"cut.tem", whole.left(whole.size() - 3),
         "Failed to load template!\nThe file is truncated or corrupted (template: the data ends too early)."},
        {"nan.tem", nan,
         "Failed to load template!\nThe file is truncated or corrupted (template: the version is not a "
         "number)."},
        {"newer.tem", newer, ""},
    };
    prompts.confirmAnswer = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(QString("Template/") + c.name, c.bytes);
        library.list();
        prompts.messages.clear();
        // The folder also holds good.tem and the files of earlier cases, so the index is looked up
        // by name, after list(). chopped(4) takes off the extension: cut.tem is found as cut.
        EXPECT_FALSE(library.apply(int(names().indexOf(QString(c.name).chopped(4)))));
        // A message that starts with the terminating zero is the empty one and stands for an empty
        // list.
        EXPECT_EQ(prompts.messages, *c.message ? QStringList{c.message} : QStringList{});
        EXPECT_EQ(editor.design().effectId, 7) << "the design stays as it was";
    }
}

TEST_F(Library, ATemplateWhosePicturesExceedTheBudgetIsRefusedBeforeTheyAreInflated) {
    // 4000 × 4000 pixels from about 70 KB: 305 MB of work, over a budget of 128 MB.
    const QString bomb = pellucor::test::bombTemplate(dir, "Template/bomb.tem", 4000, 4000);
    ASSERT_FALSE(bomb.isEmpty());
    // 100 << 10 is 102,400 bytes, so the file's own size gives no hint of the memory its pictures
    // need.
    ASSERT_LT(QFileInfo(bomb).size(), 100 << 10);
    QFile file(bomb);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 20 bytes for each of 16,000,000 pixels make 320,000,000 bytes, or about 305.2 MB of
    // 1,048,576 bytes; the message below rounds this up to 306.
    EXPECT_EQ(templatePicturesNeed(file.readAll()), 20ll * 4000 * 4000) << "measured, not inflated";

    // 128 << 20 is 134,217,728 bytes, less than half of the need. It has to be set before apply(),
    // which compares the two.
    library.pictureBudget = 128ll << 20;
    library.list();
    prompts.confirmAnswer = true;
    EXPECT_FALSE(library.apply(0));
    // value() gives an empty string if there was no message, so the comparison fails without
    // reading outside the list.
    EXPECT_EQ(prompts.messages.value(prompts.messages.size() - 1),
              "Failed to load template!\nIt is too large to load: its pictures need 306 MB, more than the "
              "memory budget of 128 MB.");
    EXPECT_TRUE(editor.design().layers.empty());
}
