/*
 * Extends Qt's file dialog with a preview pane and a caption under it. The constructor adds both
 * to the dialog's own grid and connects currentChanged to showPreview, which loads, scales and
 * shows each file that becomes current.
 */
#include "app/shell/AddImagesDialog.h"

#include "shell/AddPhotos.h"
#include "shell/PhotoList.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr QSize kPane(200, 150);
}

AddImagesDialog::AddImagesDialog(QWidget* parent, const QString& startFolder)
    : QFileDialog(parent, QString(), startFolder) {
    setObjectName(QStringLiteral("AddImagesDialog"));
    // The platform's dialog could not take the pane.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters(pellucor::addphotos::imageFilters());
    selectNameFilter(pellucor::addphotos::imageFilters().first());

    auto* side = new QWidget(this);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(6, 0, 0, 0);
    m_pane = new QLabel(side);
    m_pane->setObjectName(QStringLiteral("previewPane"));
    m_pane->setFixedSize(kPane);
    m_pane->setAlignment(Qt::AlignCenter);
    m_pane->setFrameShape(QFrame::StyledPanel);
    m_caption = new QLabel(side);
    m_caption->setObjectName(QStringLiteral("previewCaption"));
    m_caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_caption->setFixedWidth(kPane.width());
    m_caption->setWordWrap(true);
    column->addWidget(m_pane);
    column->addWidget(m_caption);
    column->addStretch(1);
    // Beside the file list: the Qt dialog lays its list in the grid's second row.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(side, 1, grid->columnCount(), 1, 1);
    connect(this, &QFileDialog::currentChanged, this, &AddImagesDialog::showPreview);
    // Room for the lists beside the pane.
    resize(sizeHint().expandedTo(QSize(860, 480)));
}

void AddImagesDialog::showPreview(const QString& path) {
    // Cleared first, so preview() cannot return the previous picture when the new path has none.
    m_shown = QImage();
    const QFileInfo file(path);
    if (file.isFile()) m_shown = pellucor::PhotoList::thumbnailSource(path);
    if (m_shown.isNull()) {
        m_pane->clear();
        // A file that gives no picture is reported as such; a folder or an empty path just leaves
        // the pane blank.
        m_caption->setText(file.isFile() ? QStringLiteral("No preview") : QString());
        return;
    }
    // Four pixels less each way leave room for the pane's frame, so the limit is 196 x 146. A 160
    // x 120 thumbnail becomes 194 x 146: small pictures are enlarged too.
    m_shown = m_shown.scaled(kPane - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_pane->setPixmap(QPixmap::fromImage(m_shown));
    m_caption->setText(file.fileName());
}
