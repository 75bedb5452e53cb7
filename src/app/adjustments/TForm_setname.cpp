/*
 * Edits the rename rule held by a RenameRuleEditor. Each field, list, check box and arrow calls
 * one method of the editor, after which refresh() copies the settings, the sample and the preview
 * table back into the controls. That way a change in one control shows its effect on all the
 * others. The signals used are sent for user actions and not for the setters in refresh(), so this
 * does not loop. Unwanted characters are stopped earlier, in eventFilter(). The editor's own
 * dialog state must be open before showDialog(), and OKClick() or reject() ends it.
 */
#include "app/adjustments/TForm_setname.h"

#include "adjustments/RenameRuleEditor.h"
#include "app/adjustments/RenameGrid.h"
#include "app/widgets/TQorButton.h"
#include "ui/UiPictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace pellucor;

namespace {

QLabel* label(QWidget* parent, const QString& text, QRect at, const QString& style = QString()) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    if (!style.isEmpty()) l->setStyleSheet(style);
    // Presses on the caption go through to the dialog beneath it.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// Writing the same text again would still send the cursor to the end, so a field that already
// matches is left alone and the user can go on typing in the middle of it.
void setTextKeepingCursor(QLineEdit* field, const QString& text) {
    if (field->text() != text) field->setText(text);
}

} // namespace

TForm_setname::TForm_setname(RenameRuleEditor& editor, QWidget* editorWindow)
    : RoundedDialog(editorWindow, {243, 570}, QStringLiteral("bg_rename"), QStringLiteral("Rename"), true),
      m_editor(editor) {
    setObjectName(QStringLiteral("TForm_setname"));
    build();
}

// Creates one arrow button and files it under its enum value, so m_arrows needs a slot for each
// Arrow; a new one means a larger array and a new case below.
QToolButton* TForm_setname::makeArrow(Arrow a, Qt::ArrowType type, QRect at) {
    auto* b = new QToolButton(this);
    b->setArrowType(type);
    b->setGeometry(at);
    // While the button is held down, clicked is sent again and again, and each time the value
    // takes one more step and the whole dialog is refreshed.
    b->setAutoRepeat(true);
    b->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; }"));
    m_arrows[std::size_t(a)] = b;
    // The arrow is captured by value, because the parameter is gone by the time the button is
    // clicked.
    connect(b, &QToolButton::clicked, this, [this, a] {
        switch (a) {
        case Arrow::PaddingLeft:
            m_editor.paddingLeft();
            break;
        case Arrow::PaddingRight:
            m_editor.paddingRight();
            break;
        case Arrow::InitialUp:
            m_editor.initialValueUp();
            break;
        case Arrow::InitialDown:
            m_editor.initialValueDown();
            break;
        case Arrow::IncrementUp:
            m_editor.incrementUp();
            break;
        case Arrow::IncrementDown:
            m_editor.incrementDown();
            break;
        }
        refresh();
    });
    return b;
}

void TForm_setname::build() {
    // The column runs from 14 to 14 + 215 = 229, which leaves the same margin of 14 on the right
    // of the 243 pixel dialog.
    constexpr int left = 14;
    constexpr int width = 215;
    constexpr int fieldLeft = 116;

    makeArrow(Arrow::PaddingLeft, Qt::LeftArrow, {left, 40, 22, 22});
    m_sample = new QLineEdit(this);
    m_sample->setObjectName(QStringLiteral("sample"));
    m_sample->setReadOnly(true);
    m_sample->setFocusPolicy(Qt::NoFocus);
    m_sample->setAlignment(Qt::AlignCenter);
    // The sample starts at 40 and is 163 wide, ending at 203. The arrows cover 14 to 36 and 207 to
    // 229, so there is a gap of 4 on each side.
    m_sample->setGeometry(left + 26, 40, width - 52, 22);
    makeArrow(Arrow::PaddingRight, Qt::RightArrow, {left + width - 22, 40, 22, 22});

    label(this, QStringLiteral("Preset :"), {left, 72, 102, 22});
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("preset"));
    m_kind->addItems(numberingKindEntries());
    m_kind->setGeometry(fieldLeft, 72, left + width - fieldLeft, 22);
    // The list position itself is the numbering kind, both here and in refresh(), so the order of
    // numberingKindEntries() must match the kinds the editor knows.
    connect(m_kind, &QComboBox::activated, this, [this](int kind) {
        m_editor.setNumberingKind(kind);
        refresh();
    });

    label(this, QStringLiteral("Initial Value :"), {left, 102, 102, 22});
    m_initial = new QLineEdit(this);
    m_initial->setObjectName(QStringLiteral("initialValue"));
    // The field is 93 wide and ends at 209, leaving a gap of 2 before the 18 pixel arrows at 211.
    // The two arrows are 11 high each and together match the field's height of 22.
    m_initial->setGeometry(fieldLeft, 102, left + width - fieldLeft - 20, 22);
    makeArrow(Arrow::InitialUp, Qt::UpArrow, {left + width - 18, 102, 18, 11});
    makeArrow(Arrow::InitialDown, Qt::DownArrow, {left + width - 18, 113, 18, 11});
    connect(m_initial, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editor.setInitialValue(text);
        refresh();
    });

    label(this, QStringLiteral("Increment Digit :"), {left, 132, 102, 22});
    m_increment = new QLineEdit(this);
    m_increment->setObjectName(QStringLiteral("increment"));
    m_increment->setGeometry(fieldLeft, 132, left + width - fieldLeft - 20, 22);
    makeArrow(Arrow::IncrementUp, Qt::UpArrow, {left + width - 18, 132, 18, 11});
    makeArrow(Arrow::IncrementDown, Qt::DownArrow, {left + width - 18, 143, 18, 11});
    connect(m_increment, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editor.setIncrement(text);
        refresh();
        // The increment is never empty: the "1" that takes a cleared field's place is selected, so
        // the digit typed next replaces it instead of joining it ("5", not "15").
        if (m_increment->text() != text) m_increment->selectAll();
    });

    m_original = new QCheckBox(QStringLiteral("Start with Original Filename"), this);
    m_original->setGeometry(left, 164, width, 22);
    // Both check boxes are set again from the settings after a click, so whatever the editor
    // decides about the pair is what the user sees.
    connect(m_original, &QCheckBox::clicked, this, [this](bool on) {
        m_editor.setStartWithOriginal(on);
        refresh();
    });
    m_customized = new QCheckBox(QStringLiteral("Start with Customized Filename"), this);
    m_customized->setGeometry(left, 188, width, 22);
    connect(m_customized, &QCheckBox::clicked, this, [this](bool on) {
        m_editor.setStartWithCustomized(on);
        refresh();
    });
    m_customName = new QLineEdit(this);
    m_customName->setObjectName(QStringLiteral("customizedName"));
    m_customName->setGeometry(left, 214, width, 22);
    connect(m_customName, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editor.setCustomizedName(text);
        refresh();
    });

    m_case = new QComboBox(this);
    m_case->setObjectName(QStringLiteral("caseChange"));
    m_case->addItems(caseChangeEntries());
    m_case->setGeometry(left, 244, width, 22);
    // As with the preset list, the position in the list is the stored value, so
    // caseChangeEntries() fixes its meaning.
    connect(m_case, &QComboBox::activated, this, [this](int index) {
        m_editor.setCaseChange(index);
        refresh();
    });

    const QString help = QStringLiteral("color: #b9c4d0; font-size: 10px;");
    label(this, renameHelpFirstLine(), {left, 272, width, 16}, help)->setObjectName(QStringLiteral("help1"));
    label(this, renameHelpSecondLine(), {left, 288, width, 16}, help)->setObjectName(QStringLiteral("help2"));

    m_preview = new RenameGrid(this);
    m_preview->setObjectName(QStringLiteral("previewGrid"));
    m_preview->setGeometry(left, 310, width, 204);
    m_preview->setStyleSheet(QStringLiteral("QTableWidget { font-size: 11px; }"));

    m_ok = new TQorButton(this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setPicture(uiScreenPicture(QStringLiteral("btn_ok")));
    m_ok->setHint(QStringLiteral("OK"));
    m_ok->move(left + 2, 526);
    connect(m_ok, &TQorButton::clicked, this, &TForm_setname::OKClick);
    m_cancel = new TQorButton(this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_cancel->setPicture(uiScreenPicture(QStringLiteral("btn_cancel")));
    m_cancel->setHint(QStringLiteral("Cancel"));
    // Placed from the right by its own width, which is read only after the picture is set. The
    // right edge comes to 227, 2 inside the column, as the OK button begins 2 inside it on the
    // left.
    m_cancel->move(left + width - 2 - m_cancel->width(), 526);
    connect(m_cancel, &TQorButton::clicked, this, &TForm_setname::CancelClick);

    // This has to come after all three fields exist. The sample is not in the list, since it is
    // read-only and takes no focus.
    for (QLineEdit* field : {m_initial, m_increment, m_customName})
        field->installEventFilter(this);
}

// Copies the editor's state into every control that shows a value. The three editable fields go
// through setTextKeepingCursor(), as one of them may be in use at that moment; the sample has no
// cursor to protect and is simply set.
void TForm_setname::refresh() {
    const RenameSettings& s = m_editor.settings();
    m_sample->setText(m_editor.sample());
    m_kind->setCurrentIndex(s.numberingKind);
    setTextKeepingCursor(m_initial, s.initialValue);
    setTextKeepingCursor(m_increment, s.increment);
    m_original->setChecked(s.startWithOriginal);
    m_customized->setChecked(s.startWithCustomized);
    setTextKeepingCursor(m_customName, s.customizedName);
    // The name stays visible while its field is disabled; the editor decides when it can be
    // changed.
    m_customName->setEnabled(m_editor.customizedNameEnabled());
    m_case->setCurrentIndex(s.caseChange);
    m_preview->showTable(m_editor.preview());
}

void TForm_setname::showDialog() {
    // The controls may still show an earlier session, as reject() does not refresh them, so they
    // are brought up to date before the dialog appears.
    refresh();
    showBesideEditor();
}

void TForm_setname::OKClick() {
    // The rule is confirmed before accept() so that whoever listens for the dialog's result finds
    // it already settled. If the editor is not open, the dialog just closes.
    if (m_editor.isOpen()) m_editor.confirm();
    accept();
}

// CancelClick() and Escape both end here. The editor is cancelled only while open, and before the
// dialog reports that it was rejected.
void TForm_setname::reject() {
    if (m_editor.isOpen()) m_editor.cancel();
    QDialog::reject();
}

// Tests the first character of a typed key against the rule of the field it is meant for;
// returning true drops the key before the field sees it.
bool TForm_setname::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const QString text = key->text();
        // Editing and moving keys carry no printable text and pass.
        if (!text.isEmpty() && text.front().isPrint()) {
            const QChar c = text.front();
            // This check is asked of the editor object, so the answer may depend on its current
            // settings; the other two are static and depend on the character alone.
            if (watched == m_initial && !m_editor.initialValueAccepts(c)) return true;
            if (watched == m_increment && !RenameRuleEditor::incrementAccepts(c)) return true;
            if (watched == m_customName && !RenameRuleEditor::customizedNameAccepts(c)) return true;
        }
    }
    return RoundedDialog::eventFilter(watched, e);
}
