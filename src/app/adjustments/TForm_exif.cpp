/*
 * Shows a photo's EXIF rows in a frameless window and passes edits on to the ExifView it was
 * given, which holds the values. The constructor builds the widgets once; fill() loads a photo
 * into the view, and showRows() and showRow() then copy the view into the widgets. User changes
 * travel the other way through chooseEntry(), typeText() and setBatchMode(), and m_filling keeps
 * the copying from being taken for such a change. Save and Cancel both go to the view before the
 * dialog closes.
 */
#include "app/adjustments/TForm_exif.h"

#include "adjustments/ExifRows.h"
#include "adjustments/ExifView.h"
#include "app/widgets/ProgramStyle.h"
#include "app/widgets/TQorButton.h"
#include "shell/ProgramLook.h"
#include "ui/UiPictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

using namespace pellucor;

namespace {

constexpr int kWheelStepPixels = 15;
// 600,000 ms is ten minutes, so the long batch hint stays up while it is being read.
constexpr int kHintMilliseconds = 600 * 1000;

const QString kBatchHint = QStringLiteral(
    "About Batch EXIF Editing You Should Know:\n"
    "With \"Batch Mode\" ticked, the information you type here is added to every photo of the list\n"
    "when the batch writes them as JPEG.\n"
    "With \"Batch Mode\" off, Save writes it into the photo shown, one photo at a time.\n"
    "Example: type your name as the Author, tick \"Batch Mode\" and run the batch:\n"
    "every output names you as its author.");

} // namespace

// The view is kept by reference and must outlive the window. The value boxes stay empty until
// fill() runs.
TForm_exif::TForm_exif(ExifView& view, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_view(view) {
    setObjectName(QStringLiteral("TForm_exif"));
    setWindowTitle(QStringLiteral("EXIF"));
    setFixedSize(370, 440);
    auto* title = new QLabel(QStringLiteral("EXIF Information"), this);
    title->setStyleSheet(QStringLiteral("color:#dce4ec;font-weight:bold;"));
    title->move(14, 9);
    auto* close = new TQorButton(this);
    close->setObjectName(QStringLiteral("close"));
    close->setPicture(uiScreenPicture(QStringLiteral("close_small")));
    close->setHint(QStringLiteral("Close"));
    close->move(width() - close->width() - 6, 5);
    connect(close, &TQorButton::clicked, this, &TForm_exif::CancelClick);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("rows"));
    m_scroll->setGeometry(4, 38, 362, 340);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->installEventFilter(this);
    // The content has no parent until setWidget() below gives it to the scroll area, which then
    // owns it. Its height ends 40 pixels below the top of the last row: 17 for the row and 23 of
    // free space.
    auto* content = new QWidget;
    content->setFixedSize(340, exifRowTop(kExifRowCount - 1) + 40);
    // The arrays hold 6 headings and 62 rows and are indexed without a check, so exifHeadings()
    // and kExifRowCount must not grow past them unless the arrays grow too.
    for (int h = 0; h < int(exifHeadings().size()); ++h) {
        const ExifHeading& heading = exifHeadings()[size_t(h)];
        m_headings[size_t(h)] = new QLabel(QString::fromLatin1(heading.text), content);
        m_headings[size_t(h)]->setStyleSheet(
            QStringLiteral("color:%1;font-weight:bold;").arg(styleColour(look::kHeading)));
        m_headings[size_t(h)]->move(8, exifRowTop(heading.firstRow) - 19);
    }
    for (int row = 0; row < kExifRowCount; ++row) {
        const int top = exifRowTop(row);
        m_labels[size_t(row)] = new QLabel(exifRowLabel(row), content);
        m_labels[size_t(row)]->setGeometry(20, top, 128, 17);
        if (isExifRowEditable(row)) {
            auto* combo = new QComboBox(content);
            // Entry 0 is the place for the row's value, which showRow() writes in; entry 1 is the
            // click-to-input line. chooseEntry() receives these positions, so their order matters.
            combo->addItems({QString(), exifClickToInput()});
            connect(combo, &QComboBox::activated, this, [this, row](int index) {
                if (m_filling) return;
                m_view.chooseEntry(row, index);
                // A choice can change whether the box takes typing, so this row is read again from
                // the view.
                showRow(row);
            });
            // This signal also fires when the program sets the text; without the m_filling test,
            // showRow() would hand the view's own text back to it as typing.
            connect(combo, &QComboBox::editTextChanged, this, [this, row](const QString& text) {
                if (!m_filling) m_view.typeText(row, text);
            });
            m_boxes[size_t(row)] = combo;
            auto* pencil = new QLabel(QStringLiteral("\u270E"), content);
            pencil->move(328, top);
            // The slots of read-only rows stay null, so a pencil may be used only where
            // isExifRowEditable(row) holds.
            m_pencils[size_t(row)] = pencil;
        } else {
            auto* edit = new QLineEdit(content);
            edit->setReadOnly(true);
            m_boxes[size_t(row)] = edit;
        }
        m_boxes[size_t(row)]->setObjectName(QStringLiteral("row%1").arg(row));
        m_boxes[size_t(row)]->setGeometry(150, top, 175, 17);
    }
    m_scroll->setWidget(content);

    m_batchMode = new QCheckBox(QStringLiteral("Batch Mode"), this);
    m_batchMode->setObjectName(QStringLiteral("BatchMode"));
    m_batchMode->move(14, 396);
    connect(m_batchMode, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling) m_view.setBatchMode(on);
    });
    auto* help = new QLabel(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("BatchHelp"));
    help->setGeometry(110, 398, 16, 16);
    help->setAlignment(Qt::AlignCenter);
    help->setStyleSheet(QStringLiteral("QLabel{border:1px solid %1;border-radius:8px;color:%2;}")
                            .arg(styleColour(look::kBorder), styleColour(look::kNote)));
    help->setToolTip(kBatchHint);
    help->setToolTipDuration(kHintMilliseconds);
    auto* save = new TQorButton(this);
    save->setObjectName(QStringLiteral("Save"));
    save->setPicture(uiScreenPicture(QStringLiteral("btn_save")));
    save->setHint(QStringLiteral("Save"));
    save->move(158, 392);
    connect(save, &TQorButton::clicked, this, &TForm_exif::SaveClick);
    auto* cancel = new TQorButton(this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    cancel->setPicture(uiScreenPicture(QStringLiteral("btn_cancel")));
    cancel->setHint(QStringLiteral("Cancel"));
    cancel->move(262, 392);
    connect(cancel, &TQorButton::clicked, this, &TForm_exif::CancelClick);
}

void TForm_exif::fill(const QString& path) {
    m_view.ReadParameters(path);
    showRows();
    // The scroll area lives on between photos, so the position left by the last one is undone
    // here.
    m_scroll->verticalScrollBar()->setValue(0);
}

int TForm_exif::ReadParameters(const QString& path) {
    fill(path);
    // Centre minus half size gives the top left corner. A parent of 1000 by 800 at (100, 50) has
    // its centre at (599, 449), this window's is (184, 219), so it opens at (415, 230).
    if (parentWidget()) move(parentWidget()->frameGeometry().center() - rect().center());
    return exec();
}

void TForm_exif::showRows() {
    // The flag must cover setChecked() as well, whose toggled signal would otherwise call
    // setBatchMode().
    m_filling = true;
    for (int row = 0; row < kExifRowCount; ++row)
        showRow(row);
    m_batchMode->setChecked(m_view.batchMode());
    m_filling = false;
}

void TForm_exif::showRow(int row) {
    // The old flag is put back at the end rather than cleared, because showRows() calls this in a
    // loop and needs it to stay set until its own end.
    const bool wasFilling = m_filling;
    m_filling = true;
    const bool visible = m_view.isVisible(row);
    m_labels[size_t(row)]->setVisible(visible);
    m_boxes[size_t(row)]->setVisible(visible);
    if (isExifRowEditable(row)) {
        auto* combo = static_cast<QComboBox*>(m_boxes[size_t(row)]);
        const ExifView::EditRow& r = m_view.editRow(row);
        combo->setItemText(0, r.value);
        combo->setEditable(r.editableBox);
        // A negative index leaves the box's current entry alone. Selecting an entry puts that
        // entry's text into an editable box, so the row's own text has to be set after it.
        if (r.itemIndex >= 0) combo->setCurrentIndex(r.itemIndex);
        if (r.editableBox) combo->setEditText(r.text);
        m_pencils[size_t(row)]->setVisible(visible);
    } else {
        static_cast<QLineEdit*>(m_boxes[size_t(row)])->setText(m_view.text(row));
        // setText() leaves the cursor at the end; moving it to 0 shows the start of a value too
        // long for the box.
        static_cast<QLineEdit*>(m_boxes[size_t(row)])->setCursorPosition(0);
    }
    m_filling = wasFilling;
}

void TForm_exif::SaveClick() {
    // On NotSaved the window stays open with its rows as they are.
    if (m_view.save() != ExifView::SaveResult::NotSaved) accept();
}

void TForm_exif::CancelClick() {
    m_view.cancel();
    showRows();
    // The base version is called by name, since this class's reject() leads back here and would
    // recurse without end.
    QDialog::reject();
}

// Escape arrives here, so it undoes the edits just as the Cancel button does.
void TForm_exif::reject() {
    CancelClick();
}

bool TForm_exif::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_scroll->viewport() && e->type() == QEvent::Wheel) {
        // A positive delta means the wheel turned away from the user and scrolls up: two notches
        // lower the bar's value by 30. The bar keeps the result within its range, and returning
        // true stops the scroll area from scrolling a second time.
        const int notches = m_wheel.add(static_cast<QWheelEvent*>(e)->angleDelta().y());
        QScrollBar* bar = m_scroll->verticalScrollBar();
        bar->setValue(bar->value() - notches * kWheelStepPixels);
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TForm_exif::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(pellucor::look::kWindow));
    // With no system frame, this 32 pixel strip serves as the title bar behind the title and the
    // close button.
    p.fillRect(QRect(0, 0, width(), 32), QColor(22, 44, 72));
}

void TForm_exif::mousePressEvent(QMouseEvent* e) {
    // Any left press that reaches the dialog itself starts a move, not just one on the strip.
    // windowHandle() is null until the native window exists.
    if (e->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
}

void TForm_exif::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 2.5, 2.5);
    // The mask follows the size, so it is rebuilt on each resize; what lies outside the rounded
    // outline is neither drawn nor clickable.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}
