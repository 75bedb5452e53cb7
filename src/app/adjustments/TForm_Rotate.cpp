/*
 * Runs a modal window for turning and flipping a photo and choosing its background colour. The
 * controls forward to a RotateTool built over the engine's rotation settings, and refresh() then
 * copies the tool's field text, knob position and preview back into the widgets. showFor() places
 * undo steps around the session and calls openTool(), which has to load the tool before refresh()
 * reads it. Because edits go straight to the shared settings, Apply only needs to re-render, while
 * reject() has to put the settings back; m_closing tells it whether that is still due.
 */
#include "app/adjustments/TForm_Rotate.h"

#include "app/widgets/DialogOwner.h"
#include "app/widgets/KnobSlider.h"
#include "editor/EditorEngine.h"
#include "shell/Prompts.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pellucor;

// The preview picture centred on a dark ground, reduced when the window is smaller than it.
class RotatePreview : public QWidget {
public:
    explicit RotatePreview(QWidget* parent) : QWidget(parent) {
        setMinimumSize(640, 640);
        // A click on the preview takes the focus from the angle field, which gives the Left and
        // Right keys back to the dialog.
        setFocusPolicy(Qt::StrongFocus);
    }
    void setPicture(const QImage& picture) {
        m_picture = picture;
        update();
    }
    // Shrinks but never enlarges: in a 640x640 widget a 1280x960 picture becomes 640x480 at (0,
    // 80), while a 300x200 one keeps its size at (170, 220). A null picture gives an empty
    // rectangle.
    QRect pictureRect() const {
        if (m_picture.isNull()) return {};
        QSize s = m_picture.size();
        if (s.width() > width() || s.height() > height()) s.scale(size(), Qt::KeepAspectRatio);
        return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(38, 41, 48));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(pictureRect(), m_picture);
    }

private:
    QImage m_picture;
};

namespace {

QPushButton* makeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus); // the arrow keys turn the photo
    return b;
}

// QColor::name() writes the colour as #rrggbb, so 0xFF000000 becomes #000000 and the alpha byte
// plays no part in the swatch.
QPushButton* colourButton(QRgb colour, const QString& name, QWidget* parent) {
    auto* b = makeButton(QString(), name, parent);
    b->setFixedSize(36, 28);
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: 1px solid #888; }").arg(QColor(colour).name()));
    return b;
}

} // namespace

TForm_Rotate::TForm_Rotate(EditorEngine& engine, ToolHost host, QWidget* parent)
    : QDialog(parent), m_engine(engine), m_host(std::move(host)), m_tool(engine.rotation) {
    setWindowTitle(QStringLiteral("Rotate"));
    setModal(true);
    build();
}

TForm_Rotate::~TForm_Rotate() = default;

// Searches all descendants by object name and answers null for an unknown one. build() connects
// through it, so a name in its tables must match the name used in the connect call.
QPushButton* TForm_Rotate::button(const QString& name) const {
    return findChild<QPushButton*>(name);
}

void TForm_Rotate::build() {
    m_preview = new RotatePreview(this);
    auto* side = new QWidget(this);
    side->setFixedWidth(250);
    auto* panel = new QVBoxLayout(side);

    const std::pair<QString, QString> turns[] = {{QStringLiteral("Rotate +90°"), QStringLiteral("plus90")},
                                                 {QStringLiteral("Rotate -90°"), QStringLiteral("minus90")},
                                                 {QStringLiteral("Flip Horizontal"), QStringLiteral("flipH")},
                                                 {QStringLiteral("Flip Vertical"), QStringLiteral("flipV")}};
    for (const auto& [text, name] : turns) {
        auto* b = makeButton(text, name, side);
        b->setMinimumHeight(32);
        panel->addWidget(b);
    }
    // The comma operator fixes the order: the tool changes first, then refresh() reads the new
    // state.
    connect(button("plus90"), &QPushButton::clicked, this, [this] { m_tool.turnPlus90(), refresh(); });
    connect(button("minus90"), &QPushButton::clicked, this, [this] { m_tool.turnMinus90(), refresh(); });
    connect(button("flipH"), &QPushButton::clicked, this, [this] { m_tool.flipHorizontal(), refresh(); });
    connect(button("flipV"), &QPushButton::clicked, this, [this] { m_tool.flipVertical(), refresh(); });

    panel->addSpacing(12);
    panel->addWidget(new QLabel(QStringLiteral("Angle:"), side));
    auto* angleRow = new QHBoxLayout;
    auto* minus = makeButton(QStringLiteral("-0.1°"), QStringLiteral("minusTenth"), side);
    auto* plus = makeButton(QStringLiteral("+0.1°"), QStringLiteral("plusTenth"), side);
    m_field = new QLineEdit(side);
    m_field->setObjectName(QStringLiteral("angle"));
    // The pattern limits the characters, not the form: empty text and "1.2.3" both pass, so the
    // text handed to the tool need not be a number.
    m_field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_field));
    // Only a click puts the cursor here. Tab skips the field, so the arrow keys are not taken from
    // the photo by accident.
    m_field->setFocusPolicy(Qt::ClickFocus);
    m_field->setMaximumWidth(70);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    auto* up = makeButton(QStringLiteral("▲"), QStringLiteral("up"), side);
    auto* down = makeButton(QStringLiteral("▼"), QStringLiteral("down"), side);
    for (QPushButton* b : {up, down}) {
        b->setFixedSize(20, 14);
        b->setStyleSheet(QStringLiteral("font-size: 8px; padding: 0;"));
        arrows->addWidget(b);
    }
    angleRow->addWidget(minus);
    angleRow->addWidget(m_field);
    angleRow->addLayout(arrows);
    angleRow->addWidget(plus);
    panel->addLayout(angleRow);
    connect(minus, &QPushButton::clicked, this, [this] { m_tool.subtractTenth(), refresh(); });
    connect(plus, &QPushButton::clicked, this, [this] { m_tool.addTenth(), refresh(); });
    // The arrows pass the field's current text, so a number typed but not yet confirmed with Enter
    // still reaches the tool. The tenth buttons pass no text and work from the tool's own state.
    connect(up, &QPushButton::clicked, this, [this] { m_tool.stepUpDown(m_field->text(), +1), refresh(); });
    connect(down, &QPushButton::clicked, this, [this] { m_tool.stepUpDown(m_field->text(), -1), refresh(); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        m_tool.enterField(m_field->text());
        refresh();
        // While the field has the focus, keyPressEvent() leaves Left and Right alone; moving the
        // focus lets them turn the photo again.
        m_preview->setFocus();
    });

    m_knob = new KnobSlider(RotateKnob::kMinLeft, RotateKnob::kMaxLeft, RotateKnob::kWidth, side);
    m_knob->setObjectName(QStringLiteral("knob"));
    panel->addWidget(m_knob);
    // The slider reports a knob position, not an angle. The tool takes it in dragKnob() and gives
    // the position to show through knobLeft(), so both sides must keep to the RotateKnob range
    // given above.
    connect(m_knob, &KnobSlider::moved, this, [this](int left) {
        m_tool.dragKnob(left);
        refresh();
    });

    panel->addSpacing(12);
    panel->addWidget(new QLabel(QStringLiteral("Blackground Color :"), side));
    auto* colours = new QHBoxLayout;
    auto* white = colourButton(0xFFFFFFFFu, QStringLiteral("white"), side);
    auto* black = colourButton(0xFF000000u, QStringLiteral("black"), side);
    auto* smart = makeButton(QStringLiteral("Smart fit"), QStringLiteral("smartFit"), side);
    auto* custom = makeButton(QStringLiteral("…"), QStringLiteral("customColour"), side);
    custom->setFixedSize(36, 28);
    colours->addWidget(white);
    colours->addWidget(black);
    colours->addWidget(smart);
    colours->addWidget(custom);
    panel->addLayout(colours);
    connect(white, &QPushButton::clicked, this, [this] { m_tool.setBackground(0xFFFFFFFFu), refresh(); });
    connect(black, &QPushButton::clicked, this, [this] { m_tool.setBackground(0xFF000000u), refresh(); });
    connect(smart, &QPushButton::clicked, this, [this] { m_tool.useSmartFit(), refresh(); });
    connect(custom, &QPushButton::clicked, this, &TForm_Rotate::chooseColour);

    panel->addStretch(1);
    const std::pair<QString, QString> large[] = {{QStringLiteral("Apply"), QStringLiteral("apply")},
                                                 {QStringLiteral("Save this photo"), QStringLiteral("save")},
                                                 {QStringLiteral("Cancel"), QStringLiteral("cancel")}};
    for (const auto& [text, name] : large) {
        auto* b = makeButton(text, name, side);
        b->setMinimumHeight(40);
        panel->addWidget(b);
    }
    connect(button("apply"), &QPushButton::clicked, this, &TForm_Rotate::ApplyClick);
    connect(button("save"), &QPushButton::clicked, this, &TForm_Rotate::SaveClick);
    connect(button("cancel"), &QPushButton::clicked, this, &TForm_Rotate::CancelClick);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_preview, 1);
    layout->addWidget(side);
}

// Can be called again for a later session. m_closing must be cleared each time, because after an
// Apply it stays true and reject() would then skip restoring the settings.
void TForm_Rotate::openTool() {
    // The photo as read from its file (with its alpha); the unresized photo when there is none.
    m_source = m_engine.loadedPhoto().isNull() || m_engine.loadedPath().isEmpty() ? m_engine.unresizedPhoto()
                                                                                  : m_engine.loadedPhoto();
    m_tool.open(m_source);
    m_closing = false;
    refresh();
}

// The first undo step comes before openTool(), ahead of any change the tool makes. The second is
// taken whatever the result, so also after Cancel has put the settings back.
int TForm_Rotate::showFor() {
    m_engine.undoSave();
    openTool();
    m_preview->setFocus();
    const int result = exec();
    m_engine.undoSave();
    return result;
}

void TForm_Rotate::refresh() {
    // QLineEdit::setText() moves the cursor to the end and drops the selection, so a focused field
    // that already shows the right text is left alone. Writing here does not loop back, since only
    // returnPressed is connected.
    if (!m_field->hasFocus() || m_field->text() != m_tool.fieldText()) m_field->setText(m_tool.fieldText());
    m_knob->setLeft(m_tool.knobLeft());
    m_shown = m_tool.preview();
    m_preview->setPicture(m_shown);
}

void TForm_Rotate::chooseColour() {
    const QColor chosen = QColorDialog::getColor(QColor(m_tool.settings().background), dialogOwner(this));
    if (!chosen.isValid()) return; // the dialog's cancel changes nothing
    // rgb() yields a fully opaque value, the same form as the white and black constants.
    m_tool.setBackground(chosen.rgb());
    refresh();
}

// The preview does not handle keys, so they travel up to the dialog and arrive here. Other keys
// must go on to QDialog, which turns Escape into reject().
void TForm_Rotate::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Left && !m_field->hasFocus()) {
        m_tool.keyLeft();
        refresh();
        return;
    }
    if (e->key() == Qt::Key_Right && !m_field->hasFocus()) {
        m_tool.keyRight();
        refresh();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Has no settings to copy, since the tool has been editing the engine's own. m_closing is set
// before the render so that a reject() from here on cannot undo what was applied.
void TForm_Rotate::ApplyClick() {
    const BusyCursor busy;
    m_closing = true;
    m_engine.showpic();
    if (m_host.enableUndoAndRebuild) m_host.enableUndoAndRebuild();
    accept();
}

void TForm_Rotate::CancelClick() {
    reject();
}

// The settings go back before showpic(), or the editor would render the abandoned angle. Setting
// m_closing first makes the restore run once per session.
void TForm_Rotate::reject() {
    // Cancel, Escape and the title bar's close all put the settings back.
    if (!m_closing) {
        m_closing = true;
        m_tool.cancel();
        m_engine.showpic();
    }
    QDialog::reject();
}

// Turns the full photo rather than the preview. The work is done on a local copy, and QImage
// detaches on writing, so m_source stays unturned for another save. Neither accept() nor reject()
// is called, so a later Cancel still restores the settings.
void TForm_Rotate::SaveClick() {
    const RotationSettings& s = m_tool.settings();
    QImage picture = m_source;
    QImage mask = loadedPhotoMask(m_engine);
    // The mask has to match the photo pixel for pixel to be turned along with it; one of another
    // size is dropped and the photo is saved without it.
    if (mask.size() != picture.size()) mask = QImage();
    try {
        // Scoped to the try block, so the busy cursor object is gone before the error message or
        // the save dialog opens.
        const BusyCursor busy;
        applyRotation(picture, mask.isNull() ? nullptr : &mask, s, true);
    } catch (const std::exception&) {
        if (m_engine.prompts()) m_engine.prompts()->message(QStringLiteral("Error!"), Prompts::Icon::Error);
        return;
    }
    saveSinglePhoto(m_engine, picture, mask, this);
}
