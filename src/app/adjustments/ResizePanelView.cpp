/*
 * Shows the photo's size before and after resizing and opens the resize dialog in pixel or
 * percentage mode. The panel keeps one ResizeDialogModel for its whole life and lends it to the
 * dialog; openDialog loads the model with the current sizes and mode before showing it. Changes to
 * the photo are announced by photoChanged, whether they come from the dialog's Apply or from the
 * reset button, while the labels are read back from the engine.
 */
#include "app/adjustments/ResizePanelView.h"

#include "adjustments/ResizeDialogModel.h"
#include "app/adjustments/TForm_resize.h"
#include "app/widgets/SidePanelHost.h"
#include "editor/EditorEngine.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pellucor;

ResizePanelView::ResizePanelView(EditorEngine& engine, QWidget* parent)
    : QWidget(parent), m_engine(engine),
      m_model(std::make_unique<ResizeDialogModel>(engine.design().resize, QSize(), QSize())) {
    setObjectName(QStringLiteral("ResizePanelView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(10);
    auto* sizes = new QGridLayout;
    sizes->setHorizontalSpacing(8);
    const QString labelStyle = QStringLiteral("color: #dfe6ee; font: 13px 'Liberation Sans';");
    const QString valueStyle = QStringLiteral("color: white; font: bold 13px 'Liberation Sans';");
    auto* original = new QLabel(QStringLiteral("Origianl :"), this);
    auto* output = new QLabel(QStringLiteral("Output :"), this);
    m_original = new QLabel(this);
    m_original->setObjectName(QStringLiteral("originalSize"));
    m_output = new QLabel(this);
    m_output->setObjectName(QStringLiteral("outputSize"));
    for (QLabel* l : {original, output})
        l->setStyleSheet(labelStyle);
    for (QLabel* l : {m_original, m_output})
        l->setStyleSheet(valueStyle);
    sizes->addWidget(original, 0, 0);
    sizes->addWidget(m_original, 0, 1);
    sizes->addWidget(output, 1, 0);
    sizes->addWidget(m_output, 1, 1);
    sizes->setColumnStretch(1, 1);
    layout->addLayout(sizes);

    m_pixels = SidePanelHost::panelButton(this, QStringLiteral("Pixels"), QStringLiteral("pixelMode"),
                                          QStringLiteral("Resize to a size in pixels"));
    m_percentage =
        SidePanelHost::panelButton(this, QStringLiteral("Percentage"), QStringLiteral("percentage"),
                                   QStringLiteral("Resize by a percentage"));
    m_reset = SidePanelHost::panelButton(this, QStringLiteral("Reset"), QStringLiteral("reset"),
                                         QStringLiteral("Back to the original size"));
    for (QPushButton* b : {m_pixels, m_percentage, m_reset})
        layout->addWidget(b);
    // Takes up the spare height, so the labels and buttons stay together at the top.
    layout->addStretch(1);

    connect(m_pixels, &QPushButton::clicked, this, [this] { openDialog(false); });
    connect(m_percentage, &QPushButton::clicked, this, [this] { openDialog(true); });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        // The engine is reset first, so that the labels and whoever hears photoChanged find the
        // new state.
        m_engine.resetResize();
        refreshLabels();
        emit photoChanged();
    });
}

// Defined here, where ResizeDialogModel is complete, as unique_ptr needs it to delete the model.
ResizePanelView::~ResizePanelView() = default;

TForm_resize* ResizePanelView::dialog() {
    if (!m_dialog) {
        // The dialog uses this panel's model by reference. Its parent is the editor window, and
        // later calls return the same dialog, so the connections below are made once.
        m_dialog = new TForm_resize(m_engine, *m_model, window());
        // Signal joined to signal: an Apply is passed on at once, while the dialog may still be
        // open.
        connect(m_dialog, &TForm_resize::applied, this, &ResizePanelView::photoChanged);
        connect(m_dialog, &QDialog::finished, this, [this] { refreshLabels(); });
    }
    return m_dialog;
}

void ResizePanelView::openDialog(bool percentage) {
    // Sizes before mode, and both before showing: the photo may have changed since the last
    // opening, and the mode buttons should work from the present sizes.
    m_model->setPhotoSizes(m_engine.unresizedPhoto().size(), m_engine.shownPhoto().size());
    if (percentage)
        m_model->percentageButton();
    else
        m_model->pixelModeButton();
    dialog()->showDialog();
}

void ResizePanelView::sync(bool visible) {
    // Runs only on coming into view, not on each sync, so the fields are not filled again while
    // the panel stays open.
    if (visible && !m_visible)
        ResizeDialogModel::fillUnsetFields(m_engine.design().resize, m_engine.unresizedPhoto().size());
    m_visible = visible;
    refreshLabels();
}

void ResizePanelView::refreshLabels() {
    // The first text is made here from the unresized photo; the second is taken ready-made from
    // the engine's view state.
    m_original->setText(ResizeRule::SizeText(m_engine.unresizedPhoto().size()));
    m_output->setText(m_engine.viewState().resizeOutputText);
}
