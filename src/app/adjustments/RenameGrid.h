#pragma once

#include <QTableWidget>

namespace pellucor {
class RenameTable;
}

// A rename table on screen: two read-only columns, the table's header row drawn as its first row
// (it belongs to the table: confirming copies it with the names), one row per photo below it.
class RenameGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit RenameGrid(QWidget* parent = nullptr);

    void showTable(const pellucor::RenameTable& table);
    // The text in a cell; empty when the cell does not exist.
    QString text(int row, int column) const;

protected:
    void resizeEvent(QResizeEvent* e) override;
};
