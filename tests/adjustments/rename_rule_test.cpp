/*
 * Checks how a batch rename turns settings and a list of old file names into new names, and how a
 * dialog edits those settings. The first tests call the counter conversions and `BuildName`
 * directly, with no state between them. The `EditorFixture` tests drive an editor that writes each
 * edit straight into the rule's settings and rebuilds the rule's preview table while the dialog is
 * open. The panel table and the on/off state, which decide the names a batch receives, change on
 * confirm, reset or load but not on cancel.
 */
#include "adjustments/RenameRule.h"
#include "adjustments/RenameRuleEditor.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

// Readable failure messages for QString and QStringList.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace pellucor {
namespace {

// Start value and increment are passed as text, the form the settings hold them in, so a test can
// also hand over input that is not a number. Fields not set here keep their defaults, which means
// digits for the counter and neither name piece in front of it.
RenameSettings numbers(int padding, const QString& initial, const QString& increment = "1") {
    RenameSettings s;
    s.paddingPlaces = padding;
    s.initialValue = initial;
    s.increment = increment;
    return s;
}

// The increment stays "1" from `numbers`. The start value should be capitals, because anything
// else falls back to "A".
RenameSettings letters(int padding, const QString& initial) {
    RenameSettings s = numbers(padding, initial);
    s.numberingKind = static_cast<std::int32_t>(NumberingKind::SerialLetter);
    return s;
}

// Gives p0.jpg, p1.jpg and so on; a count of 0 gives an empty list.
QStringList photos(int count, const QString& extension = ".jpg") {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString("p%1%2").arg(i).arg(extension);
    return names;
}

// --- Counters and pieces ---

TEST(RenameCounters, AlphabeticBothWays) {
    // The counter is plain base 26 with A as the digit zero, so Z is followed by BA and not by AA.
    // For example 26 = 1*26 + 0 gives "BA", and 675 = 25*26 + 25 gives "ZZ".
    const std::vector<std::pair<std::int64_t, QString>> cases = {
        {0, "A"}, {1, "B"}, {25, "Z"}, {26, "BA"}, {27, "BB"}, {675, "ZZ"}, {676, "BAA"}, {17575, "ZZZ"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(alphabeticCounter(value), text) << value;
        EXPECT_EQ(alphabeticValue(text), value) << text.toStdString();
    }
    EXPECT_EQ(alphabeticValue("AAB"), 1); // leading A's are zeros
    EXPECT_EQ(alphabeticValue("AAAA"), 0);
    // The range crosses both length changes, from one to two letters at 26 and from two to three
    // at 676. ASSERT stops at the first mismatch instead of reporting thousands.
    for (std::int64_t v = 0; v < 3000; ++v)
        ASSERT_EQ(alphabeticValue(alphabeticCounter(v)), v);
    // Bad text must give an empty optional and not 0, since 0 is the valid value of "A". The null
    // string counts as bad too.
    for (const QString& bad : {QString(), QString("a"), QString("A1"), QString("A B"),
                               QString::fromUtf8("ÄB"), QString(15, 'Z')}) // 26¹⁵ does not fit 64 bits
        EXPECT_FALSE(alphabeticValue(bad).has_value()) << bad.toStdString();
}

TEST(RenameCounters, ExtensionFromTheLastDot) {
    // The result includes the dot, so stem plus extension always gives the whole name back. A name
    // whose only dot comes first is all extension and has an empty stem.
    const std::vector<std::pair<QString, QString>> cases = {
        {"a.jpg", ".jpg"}, {"archive.tar.gz", ".gz"}, {"README", ""}, {".hidden", ".hidden"}, {"x.", "."}};
    for (const auto& [name, extension] : cases)
        EXPECT_EQ(fileExtension(name), extension) << name.toStdString();
}

// --- Building the names ---

TEST(BuildName, CountersPaddingAndNameParts) {
    struct Case {
        const char* what;
        RenameSettings settings;
        QStringList oldNames;
        QStringList expected;
    };
    // With both pieces on, the order is original stem, customized text, counter, extension. The
    // customized text is left at its default, "Output".
    RenameSettings both = numbers(0, "0");
    both.startWithOriginal = both.startWithCustomized = true;
    RenameSettings upper = numbers(0, "1");
    upper.startWithOriginal = true;
    upper.caseChange = static_cast<std::int32_t>(CaseChange::AllUpper);
    RenameSettings original = numbers(0, "0");
    original.startWithOriginal = true;
    // Padding counts the zeros put in front of a one-digit counter, not the total width, so
    // padding 2 turns 1 into "001". Typed zeros are lost when the text is parsed: "007" becomes 7,
    // and only padding 2 brings it back to "007". The counter goes before the last dot, so
    // "scan.v2.tif" with counter 1 becomes "scan.v21.tif". An unusable increment acts as 1 and an
    // unusable start value as 0.
    const Case cases[] = {
        {"padding 2 from 1", numbers(2, "1"), {"a.jpg", "b.png", "c.JPG"}, {"001.jpg", "002.png", "003.JPG"}},
        {"8 by 3", numbers(0, "8", "3"), {"a.jpg", "b.jpg", "c.jpg"}, {"8.jpg", "11.jpg", "14.jpg"}},
        {"both pieces", both, {"IMG5.jpg"}, {"IMG5Output0.jpg"}},
        {"all upper", upper, {"photo.jpg"}, {"PHOTO1.JPG"}},
        {"typed zeros dropped", numbers(0, "007"), {"a.jpg", "b.jpg"}, {"7.jpg", "8.jpg"}},
        {"typed zeros under padding", numbers(2, "007"), {"a.jpg", "b.jpg"}, {"007.jpg", "008.jpg"}},
        {"no dot", original, {"README", "scan.v2.tif"}, {"README0", "scan.v21.tif"}},
        {"increment 0 counts as 1", numbers(0, "0", "0"), {"a", "b", "c"}, {"0", "1", "2"}},
        {"negative increment counts as 1", numbers(0, "5", "-3"), {"a", "b"}, {"5", "6"}},
        {"increment not a number", numbers(0, "5", "x"), {"a", "b"}, {"5", "6"}},
        {"initial not a number", numbers(1, "x2"), {"a.jpg"}, {"00.jpg"}},
        {"letters not capitals", letters(0, "ab"), {"a.jpg"}, {"A.jpg"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildName(c.settings, c.oldNames).newNames, c.expected) << c.what;
}

TEST(BuildName, PaddingIsConsumedAsTheCounterGrows) {
    // The counters run from 1 to 1000, so index 99 holds 100, the first value that needs no zero.
    const QStringList names = BuildName(numbers(2, "1"), photos(1000)).newNames;
    EXPECT_EQ(names[0], "001.jpg");
    EXPECT_EQ(names[8], "009.jpg");
    EXPECT_EQ(names[9], "010.jpg");
    EXPECT_EQ(names[98], "099.jpg");
    EXPECT_EQ(names[99], "100.jpg");
    EXPECT_EQ(names[999], "1000.jpg"); // the padding is used up; the counter simply grows
}

TEST(BuildName, SerialLetters) {
    // Letters are padded with A, the zero digit, so padding never alters the value: 26 is "BA" and
    // becomes "ABA". The 28 photos are just enough to pass Z and reach that carry.
    const QStringList names = BuildName(letters(2, "A"), photos(28)).newNames;
    EXPECT_EQ(names[0], "AAA.jpg");
    EXPECT_EQ(names[1], "AAB.jpg");
    EXPECT_EQ(names[25], "AAZ.jpg");
    EXPECT_EQ(names[26], "ABA.jpg");
    EXPECT_EQ(names[27], "ABB.jpg");
    // Starting at 3 with increment 3 and padding 2: the help label's "aaa, aad, aag" in capitals.
    RenameSettings s = letters(2, "D");
    // D is 3, so the counters are 3, 6 and 9, which are D, G and J.
    s.increment = "3";
    EXPECT_EQ(BuildName(s, {"a", "b", "c"}).newNames, (QStringList{"AAD", "AAG", "AAJ"}));
}

TEST(BuildName, CaseChangeTable) {
    // The position in this list is the number stored in `caseChange`, so it must follow the order
    // of `caseChangeEntries()`. The old name mixes cases in both stem and extension, so each
    // setting gives a different result.
    const QStringList expected = {"Ph1.Jpg", "PH1.Jpg", "ph1.Jpg", "Ph1.JPG",
                                  "Ph1.jpg", "PH1.JPG", "ph1.jpg"};
    // Must be an ASSERT: the loop below indexes by this size, and an entry without an expected
    // name should stop the test here.
    ASSERT_EQ(caseChangeEntries().size(), expected.size());
    for (int index = 0; index < expected.size(); ++index) {
        RenameSettings s = numbers(0, "1");
        s.startWithOriginal = true;
        s.caseChange = index;
        EXPECT_EQ(BuildName(s, {"Ph.Jpg"}).newNames, QStringList{expected[index]}) << index;
    }
}

// The sample needs no photos and shows the counter alone. Unlike the built names it keeps typed
// zeros: "007" without padding shows as "007", while the first file would be named 7.jpg.
TEST(BuildName, SampleShowsPaddingAndTypedValue) {
    EXPECT_EQ(BuildName(numbers(2, "1"), {}).sample, "001");
    EXPECT_EQ(BuildName(numbers(0, "007"), {}).sample, "007");
    EXPECT_EQ(BuildName(letters(3, "B"), {}).sample, "AAAB");
}

TEST(BuildName, NamesAreOneSafePathComponent) {
    RenameSettings s = numbers(0, "0");
    s.startWithOriginal = s.startWithCustomized = true;
    // The null character is appended as a `QChar` because a C string literal would end at it.
    s.customizedName = QString("../../etc/") + QChar(0) + "x\\y\t\n";
    // The name ".." splits into the stem "." and the extension ".". Joined with the customized
    // text it starts with three dots, which become "___", and the slash after them adds a fourth
    // "_".
    const QStringList names =
        BuildName(s, {QString("in") + QChar(1) + "put.jpg", "..", "plain.png"}).newNames;
    // Separators and control characters become "_" (as in every output name), leading dots too.
    EXPECT_EQ(names, (QStringList{"in_put.._.._etc__x_y__0.jpg", "____.._etc__x_y__1.",
                                  "plain.._.._etc__x_y__2.png"}));
    // These checks state the rule itself, so they still hold the line if the exact names above are
    // ever changed.
    for (const QString& name : names) {
        EXPECT_FALSE(name.contains('/') || name.contains('\\') || name.contains(QChar(0)));
        for (QChar c : name)
            EXPECT_NE(c.category(), QChar::Other_Control);
        EXPECT_FALSE(name.startsWith('.'));
    }
}

// --- Tables and the rule ---

TEST(RenameTable, HeaderRowAndRows) {
    // Cells are addressed as column, then row, with row 0 as the header; two old names therefore
    // make three rows. A shorter new-name column and a row past the end both read as empty text.
    RenameTable table;
    table.setOldNames({"a.jpg", "b.jpg"});
    table.setNewNames({"1.jpg"});
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.cell(0, 0), "  Old Name");
    EXPECT_EQ(table.cell(1, 0), "  New Name");
    EXPECT_EQ(table.cell(0, 2), "b.jpg");
    EXPECT_EQ(table.cell(1, 1), "1.jpg");
    EXPECT_EQ(table.cell(1, 2), "");
    EXPECT_EQ(table.cell(0, 7), "");
}

// Each test gets a fresh fixture. `rule` and `undoSteps` are declared before `editor` because
// members are built in that order and destroyed in reverse, so what the editor and its callback
// use outlives it.
struct EditorFixture : testing::Test {
    RenameRule rule;
    int undoSteps = 0;
    RenameRuleEditor editor{rule, [this] { ++undoSteps; }};
    const QStringList list = {"a.jpg", "b.png", "c.JPG"};
};

TEST_F(EditorFixture, PanelShowsOldNamesWhileTheRuleIsOff) {
    editor.showPanel(list);
    // The header plus three photos. With the rule off, the new-name column repeats the old names
    // instead of staying empty.
    EXPECT_EQ(rule.panel.rowCount(), 4);
    EXPECT_EQ(rule.panel.newNames(), list);
    EXPECT_EQ(rule.preview.oldNames(), list);
    EXPECT_FALSE(rule.appliesToBatch());
    EXPECT_EQ(rule.newNameFor(1, "b.png"), "b.png");
}

TEST_F(EditorFixture, ConfirmAppliesTheBuiltNames) {
    editor.showPanel(list);
    editor.openDialog(list);
    // Opening already records an undo step and closing records another, so one visit to the dialog
    // costs two.
    EXPECT_EQ(undoSteps, 1);
    EXPECT_TRUE(editor.isOpen());
    // Built on opening: OK without a change confirms the current rule, never an empty column.
    EXPECT_EQ(rule.preview.newNames(), (QStringList{"0.jpg", "1.png", "2.JPG"}));
    editor.paddingRight();
    editor.paddingRight();
    editor.setInitialValue("1");
    EXPECT_EQ(editor.sample(), "001");
    EXPECT_EQ(rule.panel.newNames(), list); // nothing reaches the panel before OK
    editor.confirm();
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(undoSteps, 2);
    EXPECT_TRUE(rule.settings.active);
    EXPECT_EQ(rule.panel.newNames(), (QStringList{"001.jpg", "002.png", "003.JPG"}));
    EXPECT_TRUE(rule.appliesToBatch());
    // The index counts photos from 0, unlike table rows, where 0 is the header.
    EXPECT_EQ(rule.newNameFor(2, "c.JPG"), "003.JPG");
    EXPECT_EQ(rule.newNameFor(3, "added-later.jpg"), "added-later.jpg"); // no row: its own name
}

TEST_F(EditorFixture, CancelCopiesNothingAndKeepsTheOnOffState) {
    editor.showPanel(list);
    editor.openDialog(list);
    editor.setInitialValue("5");
    editor.cancel();
    // Cancelling records its closing step just as confirming does.
    EXPECT_EQ(undoSteps, 2);
    EXPECT_FALSE(rule.settings.active);
    EXPECT_EQ(rule.panel.newNames(), list);

    editor.openDialog(list);
    editor.confirm();
    // Read back rather than spelled out, so the test does not depend on whether the cancelled "5"
    // is still in the settings.
    const QStringList confirmed = rule.panel.newNames();
    editor.openDialog(list);
    editor.paddingRight();
    editor.cancel();
    EXPECT_TRUE(rule.settings.active);
    EXPECT_EQ(rule.panel.newNames(), confirmed);
}

TEST_F(EditorFixture, ResetTurnsTheRuleOffBetweenTwoUndoSteps) {
    editor.showPanel(list);
    editor.openDialog(list);
    editor.confirm();
    // Opening and confirming have already counted two steps; clearing them leaves only those made
    // by `reset`.
    undoSteps = 0;
    editor.reset();
    EXPECT_EQ(undoSteps, 2);
    EXPECT_FALSE(rule.settings.active);
    EXPECT_EQ(rule.panel.newNames(), list);
    EXPECT_FALSE(rule.appliesToBatch());
}

TEST_F(EditorFixture, RuleThatKeepsTheFirstNameDoesNotApply) {
    // `load` switches the rule on without the dialog, though the record passed in is not active.
    // The second name does change, from x.jpg to 2.jpg, which shows that a changed later row is
    // not enough for the rule to apply.
    rule.load(numbers(0, "1"), {"1.jpg", "x.jpg"});
    EXPECT_TRUE(rule.settings.active);
    EXPECT_EQ(rule.panel.newNames(), (QStringList{"1.jpg", "2.jpg"}));
    EXPECT_FALSE(rule.appliesToBatch()); // row 1 is unchanged
}

TEST_F(EditorFixture, LoadBuildsAndApplies) {
    // C is 2 and padding 1 puts one A before it, so the counters read AC, AD, AE. The sample
    // leaves out "Trip" and the extension.
    RenameSettings record = letters(1, "C");
    record.startWithCustomized = true;
    record.customizedName = "Trip";
    rule.load(record, list);
    EXPECT_EQ(rule.panel.newNames(), (QStringList{"TripAC.jpg", "TripAD.png", "TripAE.JPG"}));
    EXPECT_EQ(rule.sample, "AC");
    EXPECT_TRUE(rule.appliesToBatch());
}

// --- The dialog's editing rules ---

TEST_F(EditorFixture, InitialValueAcceptsDigitsOrCapitalsByKind) {
    // Opening with the list gives the preview the names that the last check sees rebuilt.
    editor.openDialog(list);
    EXPECT_TRUE(editor.initialValueAccepts('7'));
    EXPECT_FALSE(editor.initialValueAccepts('A'));
    EXPECT_FALSE(editor.initialValueAccepts('-'));
    // The setter filters whole text by the same rule as single keys: it drops what does not fit
    // and keeps the rest.
    editor.setInitialValue("1a-2");
    EXPECT_EQ(rule.settings.initialValue, "12");
    editor.setNumberingKind(1);
    EXPECT_TRUE(editor.initialValueAccepts('Q'));
    EXPECT_FALSE(editor.initialValueAccepts('q'));
    EXPECT_FALSE(editor.initialValueAccepts('3'));
    editor.setInitialValue("AbC9");
    EXPECT_EQ(rule.settings.initialValue, "AC");
    EXPECT_EQ(rule.preview.newNames().first(), "C.jpg"); // rebuilt; a typed leading A is a zero
}

TEST_F(EditorFixture, ArrowsStepTheInitialValueNeverBelowZero) {
    struct Case {
        int kind;
        QString start;
        bool up;
        QString result;
    };
    // A step parses the text, moves by one and writes it back without leading zeros: "007" up
    // gives "8", and "AAB" is 1, so up gives "C". Empty text counts as 0, and down stops at 0 or
    // "A".
    const Case cases[] = {
        {0, "0", false, "0"}, {0, "9", true, "10"}, {0, "007", true, "8"}, {0, "", true, "1"},
        {1, "A", false, "A"}, {1, "Z", true, "BA"}, {1, "BA", false, "Z"}, {1, "AAB", true, "C"},
    };
    for (const Case& c : cases) {
        // Written directly to the settings, because `setNumberingKind` would convert the value and
        // `setInitialValue` would filter it.
        rule.settings.numberingKind = c.kind;
        rule.settings.initialValue = c.start;
        c.up ? editor.initialValueUp() : editor.initialValueDown();
        EXPECT_EQ(rule.settings.initialValue, c.result) << c.start.toStdString();
    }
}

TEST_F(EditorFixture, SwitchingTheKindConvertsTheInitialValue) {
    struct Case {
        int from;
        QString value;
        int to;
        QString result;
    };
    // The value is kept across the switch, so 27 = 1*26 + 1 becomes "BB" and back. Text already in
    // the target's characters is left alone, even if it did not match the old kind, and empty text
    // becomes zero.
    const Case cases[] = {
        {0, "27", 1, "BB"}, {1, "BB", 0, "27"}, {0, "0", 1, "A"},
        {1, "A", 0, "0"},   {0, "AB", 1, "AB"}, // already capitals
        {1, "12", 0, "12"},                     // already digits
        {0, "", 1, "A"},
    };
    for (const Case& c : cases) {
        rule.settings.numberingKind = c.from;
        rule.settings.initialValue = c.value;
        editor.setNumberingKind(c.to);
        EXPECT_EQ(rule.settings.numberingKind, c.to);
        EXPECT_EQ(rule.settings.initialValue, c.result) << c.value.toStdString();
    }
}

TEST_F(EditorFixture, IncrementIsAtLeastOne) {
    // Non-digits are dropped first, and what is left becomes "1" if it is empty or zero. That is
    // why "-5" gives "5" and not "1".
    const std::vector<std::pair<QString, QString>> typed = {{"12", "12"}, {"0", "1"},  {"", "1"},
                                                            {"abc", "1"}, {"-5", "5"}, {"00", "1"}};
    for (const auto& [text, result] : typed) {
        editor.setIncrement(text);
        EXPECT_EQ(rule.settings.increment, result) << text.toStdString();
    }
    EXPECT_FALSE(RenameRuleEditor::incrementAccepts('-'));
    rule.settings.increment = "1";
    editor.incrementDown();
    EXPECT_EQ(rule.settings.increment, "1");
    editor.incrementUp();
    EXPECT_EQ(rule.settings.increment, "2");
    // The up arrow stops at this value, as the down arrow stops at 1.
    rule.settings.increment = "30000";
    editor.incrementUp();
    EXPECT_EQ(rule.settings.increment, "30000");
}

TEST_F(EditorFixture, PaddingStaysWithinZeroToFifteen) {
    editor.openDialog(list);
    editor.paddingLeft();
    EXPECT_EQ(rule.settings.paddingPlaces, 0);
    // More presses than the limit allows, so the extra ones must have no effect.
    for (int i = 0; i < 20; ++i)
        editor.paddingRight();
    EXPECT_EQ(rule.settings.paddingPlaces, 15);
    // Fifteen padding zeros plus the counter's own 0, sixteen characters in all.
    EXPECT_EQ(editor.sample(), QString(15, '0') + "0");
    editor.paddingLeft();
    EXPECT_EQ(rule.settings.paddingPlaces, 14);
    EXPECT_EQ(rule.preview.newNames().first(), QString(14, '0') + "0.jpg");
}

TEST_F(EditorFixture, CustomizedNameRefusesFileNameCharacters) {
    for (QChar c : QString("\"*/:<>?\\|"))
        EXPECT_FALSE(RenameRuleEditor::customizedNameAccepts(c)) << c.toLatin1();
    // A tab, standing for control characters, which are refused along with the nine symbols above.
    EXPECT_FALSE(RenameRuleEditor::customizedNameAccepts(QChar(9)));
    EXPECT_TRUE(RenameRuleEditor::customizedNameAccepts('a'));
    EXPECT_TRUE(RenameRuleEditor::customizedNameAccepts('.'));
    editor.openDialog(list);
    EXPECT_FALSE(editor.customizedNameEnabled());
    editor.setStartWithCustomized(true);
    EXPECT_TRUE(editor.customizedNameEnabled());
    // Refused characters are removed from longer text and the rest is kept, so the edit is not
    // rejected as a whole.
    editor.setCustomizedName("a/b:c?\"d\"");
    EXPECT_EQ(rule.settings.customizedName, "abcd");
    EXPECT_EQ(rule.preview.newNames().first(), "abcd0.jpg");
    editor.setStartWithOriginal(true);
    // Index 2 lowers the stem only, so the extension of "c.JPG" keeps its capitals.
    editor.setCaseChange(2);
    EXPECT_EQ(rule.preview.newNames().last(), "cabcd2.JPG");
}

TEST(RenameTexts, ListsAndLabels) {
    // The order matters as much as the wording, since the settings store a position in these
    // lists: 1 means letters.
    EXPECT_EQ(numberingKindEntries(), (QStringList{"Serial Number", "Serial Letter"}));
    EXPECT_EQ(caseChangeEntries(),
              (QStringList{"No Change", "Upper-case Filename", "Lower-case Filename", "Upper-case Extension",
                           "Lower-case Extension", "All to Upper-case", "All to Lower-case"}));
    EXPECT_EQ(renameHelpFirstLine(), "(E.g. If start with 3, the result will appear ");
    EXPECT_EQ(renameHelpSecondLine(), "001,004,007/aaa,aad,aag)");
    // The defaults the other tests build on: switched off, digits from 0 in steps of 1, no
    // padding.
    const RenameSettings initial;
    EXPECT_FALSE(initial.active);
    EXPECT_EQ(initial.paddingPlaces, 0);
    EXPECT_EQ(initial.numberingKind, 0);
    EXPECT_EQ(initial.initialValue, "0");
    EXPECT_EQ(initial.increment, "1");
    EXPECT_EQ(initial.customizedName, "Output");
    EXPECT_EQ(initial.caseChange, 0);
}

} // namespace
} // namespace pellucor
