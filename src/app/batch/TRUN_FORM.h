#pragma once

#include "batch/BatchObserver.h"
#include "batch/OrderedBatch.h"
#include "batch/OutputFormats.h"
#include "shell/Folders.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QImage>

#include <array>
#include <atomic>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;
class TForm_Network;
class TQorButton;

namespace pellucor {
class EditorEngine;
class ExifView;
class FileManager;
class PhotoList;
class Prompts;
} // namespace pellucor

// The batch window. Made once, so its options stay as chosen while the program runs; the editor
// opens it with exec() (modal, centred on the screen) after hiding itself, and shows itself again
// when exec() returns. Run renders the photo list with the editor's current design on several
// workers while this window stays live (OrderedBatch); the progress bar, the preview, the
// overwrite question and the completion message follow the photos in list order, and a second
// click on Run (not the second press of a double click) stops after the photo in progress.
//
// Wiring: the FTP settings window (for "upload"), the EXIF window (its "Batch Mode" rows go into
// JPEG outputs) and the file manager are optional; without them those parts do nothing.
class TRUN_FORM : public QDialog, private pellucor::BatchObserver, private pellucor::BatchToggles {
    Q_OBJECT
public:
    TRUN_FORM(pellucor::EditorEngine& editor, pellucor::PhotoList& photos, const pellucor::Folders& folders,
              pellucor::Prompts& prompts, QWidget* parent = nullptr);
    ~TRUN_FORM() override;

    void setNetworkForm(TForm_Network* network) { m_network = network; }
    void setExifView(const pellucor::ExifView* exif) { m_exif = exif; }
    void setFileManager(pellucor::FileManager* files);
    // Workers of a run (0: one per core).
    void setWorkers(int workers) { m_workers = workers; }

    // The Run button: starts a run, or asks the running one to stop. Returns when the run is over.
    void RunbuttonClick();
    bool running() const { return m_batch.running(); }
    const pellucor::OrderedBatch& batch() const { return m_batch; }
    // The options as the groups show them.
    pellucor::OutputOptions options() const;
    // The preview as drawn (black background, the picture shrunk to fit).
    QImage previewPicture() const;

signals:
    // A photo was committed (written or not), in list order.
    void photoCommitted(int photo);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    // BatchObserver
    void progress(int value, int maximum) override;
    void preview(const QImage& picture) override;
    void photoFinished(int photo, const pellucor::BatchPhotoResult& result) override;
    void busy(bool running) override;
    void letEventsRun() override;
    // BatchToggles
    bool preview() const override;
    bool openFolder() const override;
    bool upload() const override;
    int newDpi(int started) const override;

    void build();
    QGroupBox* group(pellucor::OptionGroup which);
    void ComboBox1Change();
    void PREVIEWcheckClick();
    void openfolderbuttonClick();
    void QorButton1Click();
    void ISFTPClick();
    void QorButton5Click();
    void applyControls(bool running);
    void showRunPicture(bool running);
    bool askToStopAndClose();

    pellucor::EditorEngine& m_editor;
    pellucor::PhotoList& m_photos;
    pellucor::Folders m_folders;
    pellucor::Prompts& m_prompts;
    class RunPrompts;
    std::unique_ptr<RunPrompts> m_runPrompts;
    pellucor::OrderedBatch m_batch;
    std::unique_ptr<pellucor::FileManager> m_ownFiles;
    pellucor::FileManager* m_files = nullptr;
    TForm_Network* m_network = nullptr;
    const pellucor::ExifView* m_exif = nullptr;
    int m_workers = 0;
    bool m_closeAfterRun = false;
    int m_barMaximum = 0;
    // The DPI box's value for the workers, which save the photos off this thread.
    std::atomic<int> m_dpiBox{96};
    QElapsedTimer m_started; // since the press that started the run

    class PreviewView;
    PreviewView* m_preview = nullptr;
    TQorButton* Runbutton = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolButton* openfolderbutton = nullptr;
    QPushButton* QorButton1 = nullptr;
    TQorButton* QorButton5 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* PREVIEWcheck = nullptr;
    QCheckBox* isopenfoldercheck = nullptr;
    QCheckBox* ISFTP = nullptr;
    QCheckBox* newdpicheck = nullptr;
    QSpinBox* new_dpi = nullptr;
    std::array<QGroupBox*, 6> m_groups{};
    // Option controls.
    QSlider* jpeg_quality = nullptr;
    QCheckBox* keepJpegCompression = nullptr;
    QLabel* m_qualityLabel = nullptr;
    QCheckBox* GIF_TC = nullptr;
    QCheckBox* tga_comession = nullptr;
    QComboBox* TIF_COMBOBOX1 = nullptr;
    QCheckBox* ico_tc = nullptr;
    class Swatch;
    Swatch* GIF_C = nullptr;
    Swatch* ico_c = nullptr;
    QButtonGroup* m_gifColors = nullptr;
    QButtonGroup* m_bmpReduction = nullptr;
    QButtonGroup* m_bmpColors = nullptr;
    QButtonGroup* m_tgaDepth = nullptr;
    QButtonGroup* m_tifDepth = nullptr;
    QButtonGroup* m_icoSizes = nullptr;
    QButtonGroup* m_icoColors = nullptr;
};
