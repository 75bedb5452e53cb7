/*
 * Runs a modal window for cropping the photo after the editor's rotation has been applied to it.
 * The controls and the CropView share one CropTool: handlers change the tool, repaint the view
 * where needed and call refresh(), which writes the tool's state back into the controls under the
 * m_filling flag. openTool() gives the view a reduced picture together with the full working size,
 * while SaveClick() cuts from the full photo. Apply renders at once, whereas a Reset is only noted
 * in m_reset and rendered when the window is dismissed.
 */
#include "app/adjustments/TForm_crop.h"

#include "adjustments/RotateTool.h"
#include "app/adjustments/CropView.h"
#include "editor/EditorEngine.h"
#include "shell/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace pellucor;

namespace {

// The view is made from the working photo reduced to about the view's device pixels: turning
// that is a small part of turning the whole photo, which only "Save this photo" needs.
QImage displayPhoto(const QImage& loaded, const RotationSettings& rotation, int side) {
    QImage small = RotateTool::reduced(loaded, side);
    applyRotation(small, nullptr, rotation, true);
    return small;
}

QPushButton* makeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// The tool is built over the engine's own crop, which is why a Reset can affect the editor's
// rendering even when Apply is not pressed.
TForm_crop::TForm_crop(EditorEngine& engine, ToolHost host, QWidget* parent)
    : QDialog(parent), m_engine(engine), m_host(std::move(host)), m_tool(engine.crop) {
    setWindowTitle(QStringLiteral("Crop"));
    setModal(true);
    build();
}

TForm_crop::~TForm_crop() = default;

QPushButton* TForm_crop::button(const QString& name) const {
    return findChild<QPushButton*>(name);
}

void TForm_crop::build() {
    m_view = new CropView(m_tool, this);
    m_view->setMinimumSize(820, 620);
    auto* side = new QWidget(this);
    side->setFixedWidth(260);
    auto* panel = new QVBoxLayout(side);

    m_commonSize = new QCheckBox(QStringLiteral("Common Size"), side);
    m_sizes = new QComboBox(side);
    // The handlers below pass the combo box index straight to chooseSize() and chooseRatio(), so
    // entries must stay in list order, with nothing inserted or sorted.
    for (const CropPreset& p : cropCommonSizes())
        m_sizes->addItem(p.name);
    m_commonRatio = new QCheckBox(QStringLiteral("Common Ratio"), side);
    m_ratios = new QComboBox(side);
    for (const CropRatio& r : cropCommonRatios())
        m_ratios->addItem(r.name);
    m_fix = new QCheckBox(QStringLiteral("Fix Cropping Size"), side);
    panel->addWidget(m_commonSize);
    panel->addWidget(m_sizes);
    panel->addSpacing(6);
    panel->addWidget(m_commonRatio);
    panel->addWidget(m_ratios);
    panel->addSpacing(6);
    panel->addWidget(m_fix);

    auto* fields = new QFormLayout;
    m_width = new QLineEdit(side);
    m_height = new QLineEdit(side);
    m_width->setObjectName(QStringLiteral("width"));
    m_height->setObjectName(QStringLiteral("height"));
    for (QLineEdit* f : {m_width, m_height})
        f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), f));
    fields->addRow(QStringLiteral("Width:"), m_width);
    fields->addRow(QStringLiteral("Height:"), m_height);
    panel->addLayout(fields);

    auto* arrows = new QGridLayout;
    // Row and col lay the buttons out as a cross with an empty centre; dx and dy are the step,
    // with y growing downwards, so the up arrow uses dy = -1.
    const struct {
        const char* text;
        const char* name;
        int row, col, dx, dy;
    } nudges[] = {{"▲", "up", 0, 1, 0, -1},
                  {"◀", "left", 1, 0, -1, 0},
                  {"▶", "right", 1, 2, 1, 0},
                  {"▼", "down", 2, 1, 0, 1}};
    for (const auto& n : nudges) {
        auto* b = makeButton(QString::fromUtf8(n.text), QString::fromLatin1(n.name), side);
        b->setFixedSize(34, 28);
        arrows->addWidget(b, n.row, n.col);
        // The handler captures its own copies because the nudges table is local and gone once
        // build() returns.
        const int dx = n.dx, dy = n.dy;
        connect(b, &QPushButton::clicked, this, [this, dx, dy] {
            m_tool.nudge(dx, dy);
            m_view->update();
            refresh();
        });
    }
    auto* arrowRow = new QHBoxLayout;
    arrowRow->addStretch(1);
    arrowRow->addLayout(arrows);
    arrowRow->addStretch(1);
    panel->addLayout(arrowRow);
    panel->addStretch(1);

    const std::pair<QString, QString> large[] = {{QStringLiteral("Reset"), QStringLiteral("reset")},
                                                 {QStringLiteral("Apply"), QStringLiteral("apply")},
                                                 {QStringLiteral("Save this photo"), QStringLiteral("save")},
                                                 {QStringLiteral("Close"), QStringLiteral("close")}};
    for (const auto& [text, name] : large) {
        auto* b = makeButton(text, name, side);
        b->setMinimumHeight(40);
        // QDialog can make an auto-default button its default, and Enter in a size field would
        // then press one of these.
        b->setAutoDefault(false);
        panel->addWidget(b);
    }
    connect(button("reset"), &QPushButton::clicked, this, &TForm_crop::ResetClick);
    connect(button("apply"), &QPushButton::clicked, this, &TForm_crop::ApplyClick);
    connect(button("save"), &QPushButton::clicked, this, &TForm_crop::SaveClick);
    connect(button("close"), &QPushButton::clicked, this, &TForm_crop::CloseClick);

    // toggled also fires when refresh() calls setChecked(), so without the guard a redraw of the
    // controls would be taken for a user's choice and sent back to the tool.
    connect(m_commonSize, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling) return;
        m_tool.setCommonSizeTicked(on);
        refresh();
    });
    connect(m_commonRatio, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling) return;
        m_tool.setCommonRatioTicked(on);
        refresh();
    });
    // activated fires only for a user's choice, not for setCurrentIndex(), so the two combo boxes
    // need no m_filling test.
    connect(m_sizes, &QComboBox::activated, this, [this](int i) {
        m_tool.chooseSize(i);
        m_view->update();
        refresh();
    });
    connect(m_ratios, &QComboBox::activated, this, [this](int i) {
        m_tool.chooseRatio(i);
        m_view->update();
        refresh();
    });
    connect(m_fix, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling) return;
        m_tool.setFixCroppingSize(on);
        refresh();
    });
    // Enter or leaving the field.
    connect(m_width, &QLineEdit::editingFinished, this, [this] {
        if (m_filling) return;
        m_tool.enterWidth(m_width->text());
        m_view->update();
        refresh();
    });
    connect(m_height, &QLineEdit::editingFinished, this, [this] {
        if (m_filling) return;
        m_tool.enterHeight(m_height->text());
        m_view->update();
        refresh();
    });
    connect(m_view, &CropView::boxChanged, this, &TForm_crop::refresh);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(side);
}

// The working size is computed from the loaded size and the rotation without turning the full
// photo. The view receives it beside the reduced picture because the crop box is kept in
// working-photo pixels, not display pixels.
void TForm_crop::openTool() {
    const QImage& loaded = m_engine.loadedPhoto();
    const QSize working = CropTool::workingSize(loaded.size(), m_engine.rotation);
    m_tool.open(working);
    m_reset = false;
    const QSize device = m_view->size() * m_view->devicePixelRatioF();
    // The longer side in device pixels, but at least 1024: a view of 820x620 at ratio 1.5 gives
    // 1230, and at ratio 1 its 820 is raised to 1024.
    const int side = std::max(1024, std::max(device.width(), device.height()));
    m_view->setPhoto(displayPhoto(loaded, m_engine.rotation, side), working);
    refresh();
}

// The first undo step precedes openTool(), so it comes before anything the tool changes; the
// second follows every outcome, Close included.
int TForm_crop::showFor() {
    m_engine.undoSave();
    openTool();
    const int result = exec();
    m_engine.undoSave();
    return result;
}

void TForm_crop::refresh() {
    // The signals raised by setChecked() are delivered before it returns, so the flag has to stay
    // set until the last control is written.
    m_filling = true;
    m_commonSize->setChecked(m_tool.commonSizeTicked());
    m_commonRatio->setChecked(m_tool.commonRatioTicked());
    m_sizes->setEnabled(m_tool.commonSizeTicked());
    m_ratios->setEnabled(m_tool.commonRatioTicked());
    // A negative index would blank the combo box, so the entry shown last is kept instead.
    if (m_tool.sizeIndex() >= 0) m_sizes->setCurrentIndex(m_tool.sizeIndex());
    m_ratios->setCurrentIndex(m_tool.ratioIndex());
    m_fix->setChecked(m_tool.fixCroppingSize());
    m_fix->setEnabled(m_tool.fixEnabled());
    // A focused field is not overwritten, so a refresh never disturbs typing. After Enter the
    // typed text therefore stays until the focus leaves, while the other field is updated at once.
    if (!m_width->hasFocus()) m_width->setText(m_tool.widthField());
    if (!m_height->hasFocus()) m_height->setText(m_tool.heightField());
    m_filling = false;
}

// Does not re-render the editor here; m_reset records that it is due. Close does not take a Reset
// back, it only triggers that render.
void TForm_crop::ResetClick() {
    m_tool.reset();
    m_reset = true;
    m_view->update();
    refresh();
}

// The tool's crop must be applied before showpic() draws it. This render also covers an earlier
// Reset, so m_reset is cleared. enableUndoAndRebuild is optional and tested before the call.
void TForm_crop::ApplyClick() {
    const BusyCursor busy;
    m_tool.apply();
    m_reset = false;
    m_engine.showpic();
    if (m_host.enableUndoAndRebuild) m_host.enableUndoAndRebuild();
    accept();
}

// Uses the box as it stands, without calling apply(), so saving does not need an Apply first and
// the window stays open. The mask is compared with the photo before turning, since both are then
// turned and cut alike.
void TForm_crop::SaveClick() {
    QImage mask = loadedPhotoMask(m_engine);
    if (mask.size() != m_engine.loadedPhoto().size()) mask = QImage();
    QImage picture;
    try {
        const BusyCursor busy;
        const QImage working = CropTool::workingPhoto(m_engine.loadedPhoto(), m_engine.rotation,
                                                      mask.isNull() ? nullptr : &mask);
        // QImage::copy() pads whatever lies outside the image, so the box is clipped first:
        // 400x300 at x = 800, y = 0 on a 1000x700 photo is cut to 200x300. With no overlap the
        // method ends without a save dialog.
        const QRect cut = m_tool.box().rect().intersected(working.rect());
        if (cut.isEmpty()) return;
        picture = working.copy(cut);
        if (!mask.isNull()) mask = mask.copy(cut);
    } catch (const std::exception&) {
        if (m_engine.prompts()) m_engine.prompts()->message(QStringLiteral("Error!"), Prompts::Icon::Error);
        return;
    }
    saveSinglePhoto(m_engine, picture, mask, this);
}

void TForm_crop::CloseClick() {
    reject();
}

// The Close button, Escape and the title bar all end here. Without a pending Reset there is
// nothing to redraw, and the possibly slow render is skipped.
void TForm_crop::reject() {
    // A Reset changed the crop of the rendering: the editor shows it when the window goes.
    if (m_reset) {
        m_reset = false;
        m_engine.showpic();
    }
    QDialog::reject();
}
