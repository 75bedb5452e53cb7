/*
 * Stacks three picture buttons under a drag handle and turns each click into brushRequested with
 * that button's mode. A left press in the handle starts a drag, each move shifts the toolbar by
 * the pointer's last step, and the left release ends it. The drag needs a parent widget, whose
 * coordinates and size it works in.
 */
#include "app/editor/BrushToolbar.h"

#include "app/widgets/TQorButton.h"
#include "editor/EffectPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

using namespace pellucor;

BrushToolbar::BrushToolbar(QWidget* photoView) : QWidget(photoView) {
    setObjectName(QStringLiteral("Effect_panel"));
    setStyleSheet(QStringLiteral("#Effect_panel { background: rgba(30,34,42,200); border-radius: 8px; }"));
    resize(EffectPanel::kBrushToolbarSize);
    const struct {
        const char* picture;
        const char* hint;
        int mode;
    } modes[] = {{"brush_mosaic", "Mosaic brush", 2},
                 {"brush_colour", "Colour brush", 3},
                 {"brush_blur", "Blur brush", 1}};
    int y = kHandleHeight;
    for (const auto& m : modes) {
        TQorButton* b =
            TQorButton::withPicture(this, QString::fromLatin1(m.picture), QString::fromLatin1(m.hint));
        b->move(2, y);
        // Button tops come out at 27, 77 and 127, so the first one begins where the handle ends.
        y += 50;
        const int mode = m.mode;
        connect(b, &TQorButton::clicked, this, [this, mode] { emit brushRequested(mode); });
    }
    setCursor(Qt::SizeAllCursor);
}

void BrushToolbar::paintEvent(QPaintEvent*) {
    QStyleOption option;
    option.initFrom(this);
    QPainter p(this);
    // A plain QWidget subclass does not paint its style sheet background by itself; this call
    // draws it.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
    // The handle: two rows of grip dots.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 5; ++k)
            p.drawEllipse(QPointF(13 + 6 * k, 10 + 6 * row), 1.4, 1.4);
}

void BrushToolbar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || e->position().y() >= kHandleHeight) return;
    m_dragging = true;
    // Kept in the parent's coordinates because the toolbar moves under the pointer, which would
    // shift local ones.
    m_pressedAt = mapToParent(e->position().toPoint());
}

void BrushToolbar::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging) return;
    const QPoint at = mapToParent(e->position().toPoint());
    move(EffectPanel::brushToolbarMoved(pos(), at - m_pressedAt, parentWidget()->size()));
    m_pressedAt = at;
}

void BrushToolbar::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) m_dragging = false;
}
