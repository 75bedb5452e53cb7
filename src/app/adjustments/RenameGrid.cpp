/*
 * Shows a RenameTable as two read-only columns of equal width that take no selection or focus.
 * Each call of showTable brings the whole grid in line with the table, and resizeEvent shares out
 * the width again.
 */
#include "app/adjustments/RenameGrid.h"

#include "adjustments/RenameRule.h"

#include <QHeaderView>

RenameGrid::RenameGrid(QWidget* parent) : QTableWidget(parent) {
    setColumnCount(2);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
}

void RenameGrid::showTable(const pellucor::RenameTable& table) {
    const int rows = table.rowCount();
    // Shrinking deletes the items of the dropped rows; the others are kept and only given new text
    // below.
    setRowCount(rows);
    QFont bold = font();
    bold.setBold(true);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < 2; ++column) {
            QTableWidgetItem* cell = item(row, column);
            if (!cell) {
                cell = new QTableWidgetItem;
                // The widget owns the item from here on.
                setItem(row, column, cell);
            }
            // The table takes the column first, the widget the row first.
            cell->setText(table.cell(column, row));
            cell->setToolTip(row == 0 ? QString() : cell->text());
            if (row == 0) {
                cell->setFont(bold);
                cell->setBackground(QColor(255, 255, 255, 36));
            }
        }
}

QString RenameGrid::text(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void RenameGrid::resizeEvent(QResizeEvent* e) {
    QTableWidget::resizeEvent(e);
    // The viewport leaves out the scroll bar. The second column takes the odd pixel: 301 splits
    // into 150 and 151.
    const int half = viewport()->width() / 2;
    setColumnWidth(0, half);
    setColumnWidth(1, viewport()->width() - half);
}
