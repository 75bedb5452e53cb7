#pragma once

#include "shell/WheelNotches.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class TQorButton;

namespace pellucor {
class ExifView;
}

// The EXIF window: the 62 rows of a photo's metadata under six headings, fourteen of them
// editable (a value and "Click to input"), "Batch Mode", Save and Cancel. The rules are the core's
// ExifView, which the owner keeps for the batch window too; this window draws it and forwards.
//
// Entry point: ReadParameters(path) fills the rows for a photo, centres the window on its parent
// (the editor) and shows it modally; the editor's EXIF button and the "Single EXIF" entry call it.
class TForm_exif : public QDialog {
    Q_OBJECT
public:
    explicit TForm_exif(pellucor::ExifView& view, QWidget* parent = nullptr);

    // Fills the rows for the photo at path and runs the window modally; returns QDialog's result.
    int ReadParameters(const QString& path);
    // Fills the rows for the photo at path without showing the window (the tour and tests).
    void fill(const QString& path);

    // The row's value box (read-only line edit or the editable rows' drop-down).
    QWidget* rowBox(int row) const { return m_boxes[size_t(row)]; }
    QScrollArea* scrollBox() const { return m_scroll; }

    void SaveClick();
    void CancelClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    void showRows();
    void showRow(int row);

    pellucor::ExifView& m_view;
    QScrollArea* m_scroll = nullptr;
    std::array<QLabel*, 62> m_labels{};
    std::array<QWidget*, 62> m_boxes{};
    std::array<QLabel*, 62> m_pencils{};
    std::array<QLabel*, 6> m_headings{};
    QCheckBox* m_batchMode = nullptr;
    pellucor::WheelNotches m_wheel;
    bool m_filling = false;
};
