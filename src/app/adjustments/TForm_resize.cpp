/*
 * Lets the user edit the resize rule kept in the engine's design. Each control hands a change to
 * the model, and refresh() then shows all controls again from the rule, so the dialog keeps no
 * copy of the values. No guard against loops is needed, because the connected signals (textEdited,
 * activated, clicked) answer to the user and not to the setters refresh() calls. showDialog() has
 * the model start first, and the dialog ends in OKClick() or reject().
 */
#include "app/adjustments/TForm_resize.h"

#include "adjustments/ResizeDialogModel.h"
#include "app/widgets/TQorButton.h"
#include "editor/EditorEngine.h"
#include "ui/UiPictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace pellucor;

namespace {

QLabel* label(QWidget* parent, const QString& text, QRect at) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    // Presses on the caption go through to the dialog beneath it.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// setText() moves the cursor to the end even when the text is the same. When a digit is typed
// inside "1920" to make "19520" and the rule holds "19520" too, the field is left alone and the
// cursor stays where the user was typing.
void setTextKeepingCursor(QLineEdit* field, const QString& text) {
    if (field->text() != text) field->setText(text);
}

} // namespace

TForm_resize::TForm_resize(EditorEngine& engine, ResizeDialogModel& model, QWidget* editorWindow)
    : RoundedDialog(editorWindow, {300, 450}, QStringLiteral("bg_resize"), QStringLiteral("Resize"), false),
      m_engine(engine), m_model(model) {
    setObjectName(QStringLiteral("TForm_resize"));
    build();
}

void TForm_resize::build() {
    // A paste cannot bring in what typing may not.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // The table holds the addresses of the member pointers, so the loop fills m_width and
    // m_height; the connections after the loop rely on that.
    const struct {
        const char* caption;
        QLineEdit** field;
        int y;
    } rows[] = {{"Width :", &m_width, 50}, {"Height :", &m_height, 84}};
    for (int i = 0; i < 2; ++i) {
        label(this, QString::fromLatin1(rows[i].caption), QRect(20, rows[i].y, 64, 24));
        auto* field = new QLineEdit(this);
        field->setObjectName(i == 0 ? QStringLiteral("width") : QStringLiteral("height"));
        field->setGeometry(84, rows[i].y, 90, 24);
        field->setValidator(digits);
        field->installEventFilter(this);
        *rows[i].field = field;
        auto* unit = new QComboBox(this);
        unit->setObjectName(QStringLiteral("unit%1").arg(i + 1));
        unit->addItems({QStringLiteral("Pixels"), QStringLiteral("Percentage")});
        unit->setGeometry(182, rows[i].y, 98, 24);
        m_units[std::size_t(i)] = unit;
        // Both unit boxes set the one unit of the rule, and refresh() then moves the other box
        // along.
        connect(unit, &QComboBox::activated, this, [this](int index) {
            m_model.setUnit(index == 1 ? ResizeUnit::Percentage : ResizeUnit::Pixels);
            refresh();
        });
    }
    connect(m_width, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.setWidthText(text);
        refresh();
    });
    connect(m_height, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.setHeightText(text);
        refresh();
    });

    m_constrain = new QCheckBox(QStringLiteral("Constrain Proportions"), this);
    m_constrain->setGeometry(20, 120, 260, 22);
    connect(m_constrain, &QCheckBox::clicked, this, [this](bool on) {
        m_model.setConstrainProportions(on);
        refresh();
    });

    label(this, QStringLiteral("Common resolution :"), QRect(20, 150, 260, 20));
    m_presets = new QComboBox(this);
    m_presets->setObjectName(QStringLiteral("presets"));
    // A preset's position in the list is the index given to choosePreset(), so the entries must
    // keep the order of kResizePresets.
    for (const ResizePreset& p : kResizePresets)
        m_presets->addItem(QString::fromLatin1(p.text));
    m_presets->setGeometry(20, 172, 260, 24);
    connect(m_presets, &QComboBox::activated, this, [this](int index) {
        m_model.choosePreset(index);
        refresh();
    });

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setGeometry(16, 208, 272, 182);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_note->setStyleSheet(QStringLiteral("color: #b9c4d0; font-size: 10px;"));
    m_note->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_ok = new TQorButton(this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setPicture(uiScreenPicture(QStringLiteral("btn_ok")));
    m_ok->setHint(QStringLiteral("OK"));
    m_ok->move(38, 402);
    connect(m_ok, &TQorButton::clicked, this, &TForm_resize::OKClick);
    m_cancel = new TQorButton(this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_cancel->setPicture(uiScreenPicture(QStringLiteral("btn_cancel")));
    m_cancel->setHint(QStringLiteral("Cancel"));
    m_cancel->move(166, 402);
    connect(m_cancel, &TQorButton::clicked, this, &TForm_resize::CancelClick);
}

void TForm_resize::refresh() {
    const ResizeRule& rule = m_engine.design().resize;
    setTextKeepingCursor(m_width, rule.newWidth);
    setTextKeepingCursor(m_height, rule.newHeight);
    for (QComboBox* unit : m_units)
        unit->setCurrentIndex(int(rule.unit));
    m_constrain->setChecked(rule.constrainProportions);
    m_presets->setCurrentIndex(m_model.presetIndex());
    m_note->setText(resizeModeNote(rule.unit).join(QLatin1Char('\n')));
}

void TForm_resize::showDialog() {
    // The model has to start its session before refresh(), or the controls would show the rule as
    // it was before that.
    m_model.show();
    refresh();
    showBesideEditor();
    m_width->setFocus();
}

void TForm_resize::OKClick() {
    const QSize target = m_model.applyTarget();
    // The engine is asked only if the model reports a changed size, and applied() is sent only if
    // the engine then succeeds. The dialog closes in every case.
    if (m_model.applyChangesSize() && m_engine.applyResize(target)) emit applied();
    accept();
}

void TForm_resize::reject() {
    // The model goes back first, so that refresh() shows the restored values. Both Escape and
    // CancelClick() come through here.
    m_model.cancel();
    refresh();
    QDialog::reject();
}

// Checks typed characters before the field sees them; returning true swallows the key, so no
// textEdited follows. Pasted text is left to the validator.
bool TForm_resize::eventFilter(QObject* watched, QEvent* e) {
    if ((watched == m_width || watched == m_height) && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const QString text = key->text();
        // Editing and moving keys carry no printable text and pass.
        if (!text.isEmpty() && text.front().isPrint() &&
            !ResizeDialogModel::acceptsKey(text.front(), key->key() == Qt::Key_Backspace))
            return true;
    }
    return RoundedDialog::eventFilter(watched, e);
}
