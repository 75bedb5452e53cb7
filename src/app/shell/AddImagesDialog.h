#pragma once

#include <QFileDialog>

class QLabel;

// The Add images dialog: Qt's own file dialog (the same on every desktop) with a preview pane
// beside the file list that shows the picture under the cursor, drawn the way the photo list
// draws its thumbnails (the embedded EXIF thumbnail when there is one, else a reduced decode).
class AddImagesDialog : public QFileDialog {
    Q_OBJECT
public:
    AddImagesDialog(QWidget* parent, const QString& startFolder);

    // The picture the pane shows; null while no picture file is current.
    QImage preview() const { return m_shown; }

private:
    void showPreview(const QString& path);

    QLabel* m_pane = nullptr;
    QLabel* m_caption = nullptr;
    QImage m_shown;
};
