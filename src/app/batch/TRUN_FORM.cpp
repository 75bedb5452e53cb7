/*
 * Gathers the output options, freezes the editor's design in a snapshot and runs the batch, which
 * reports back to this window as its observer and asks it for the live tick boxes as its toggles.
 * The run happens inside RunbuttonClick: m_batch.run() returns when the batch is over, and
 * letEventsRun() pumps events meanwhile. Button presses and close requests can therefore arrive
 * nested inside that call. They only request a stop, and the outer call does the cleaning up and
 * any closing that was put off.
 */
#include "app/batch/TRUN_FORM.h"

#include "adjustments/ExifView.h"
#include "app/batch/NetworkWait.h"
#include "app/batch/TForm_Network.h"
#include "app/shell/MessageBoxPrompts.h"
#include "app/widgets/DialogOwner.h"
#include "app/widgets/ProgramStyle.h"
#include "app/widgets/TQorButton.h"
#include "batch/BatchJobBuild.h"
#include "batch/BatchUploads.h"
#include "batch/BatchWindowRules.h"
#include "batch/DesignSnapshot.h"
#include "batch/FileManager.h"
#include "batch/FtpSettings.h"
#include "batch/FtpUploadSession.h"
#include "editor/EditorEngine.h"
#include "platform/Error.h"
#include "platform/FtpClient.h"
#include "shell/EventPump.h"
#include "shell/PhotoList.h"
#include "shell/ProgramLook.h"
#include "shell/Prompts.h"
#include "shell/Settings.h"
#include "ui/UiPictures.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

using namespace pellucor;

// The preview: black, the picture centred and shrunk to fit (never enlarged).
class TRUN_FORM::PreviewView : public QWidget {
public:
    explicit PreviewView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("preview")); }
    // A null picture is allowed and leaves the view black.
    void setPicture(const QImage& picture) {
        m_picture = picture;
        update();
    }
    // Paints the widget into an image of its logical size, so the result holds what the user sees,
    // black borders included, and not the picture passed to setPicture().
    QImage grabbed() {
        QImage shown(size(), QImage::Format_RGB32);
        render(&shown);
        return shown;
    }
    // The pixel size the workers scale their previews to.
    QSize pixelSize() const { return size() * devicePixelRatioF(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (m_picture.isNull()) return;
        // Dividing by the pixel ratio maps one picture pixel to one screen pixel: at ratio 2 a
        // 640x480 picture just fills this 320x240 view. At ratio 1 an 800x400 picture is too wide,
        // so it shrinks to 320x160 and is drawn at (0, 40), while a 100x50 one keeps its size at
        // (110, 95).
        QSizeF fit = QSizeF(m_picture.size()) / devicePixelRatioF();
        if (fit.width() > width() || fit.height() > height()) fit.scale(size(), Qt::KeepAspectRatio);
        const QRectF target((width() - fit.width()) / 2, (height() - fit.height()) / 2, fit.width(),
                            fit.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_picture);
    }

private:
    QImage m_picture;
};

// A transparent-colour swatch: a press opens the colour dialog while its group's "TranspColor "
// box is ticked (any button but the right one).
class TRUN_FORM::Swatch : public QWidget {
public:
    // Keeps a plain pointer to the tick box, which must live as long as the swatch. Both are
    // children of the same group box.
    Swatch(QCheckBox* transparent, QWidget* parent) : QWidget(parent), m_transparent(transparent) {
        setFixedSize(36, 20);
        setCursor(Qt::PointingHandCursor);
    }
    // Opaque white at first. options() reads it directly, so no signal is needed when it changes.
    QRgb colour = 0xffffffff;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromRgb(colour));
        p.setPen(QColor(90, 90, 90));
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so the 36x20
        // swatch needs a 35x19 rectangle to keep its right and bottom edges visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (!swatchOpensColourDialog(e->button() == Qt::RightButton, m_transparent->isChecked())) return;
        QColorDialog dialog(QColor::fromRgb(colour), dialogOwner(this));
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        // Cancelling the dialog keeps the old colour. rgb() returns it fully opaque.
        if (dialog.exec() == QDialog::Accepted) colour = dialog.selectedColor().rgb();
        update();
    }

private:
    QCheckBox* m_transparent;
};

namespace {

// Makes one radio button per text, stacked downwards by step, and gives each its index as its id.
// options() casts these ids to enums or uses them as an index, so the order of the texts has to
// match. With checked at -1 no button starts chosen and checkedId() answers -1. Each call makes
// its own QButtonGroup, so two sets in one box are chosen independently.
QButtonGroup* radios(QWidget* box, const QString& prefix, const QStringList& names, const QStringList& texts,
                     int checked, QPoint at, int step) {
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < texts.size(); ++i) {
        auto* r = new QRadioButton(texts[i], box);
        // The prefix serves only when names is shorter than texts: "gif" and index 3 would give
        // "gif3".
        r->setObjectName(names.value(i, prefix + QString::number(i)));
        r->move(at.x(), at.y() + i * step);
        group->addButton(r, i);
        if (i == checked) r->setChecked(true);
    }
    return group;
}

// Turns a list of C strings into a QStringList; the texts must be Latin-1.
QStringList texts(const auto& list) {
    QStringList out;
    for (const char* t : list)
        out << QString::fromLatin1(t);
    return out;
}

// The window's FTP upload over the settings window's boxes; its progress shows on the bar and
// lets the window's events run.
class WindowUploader : public BatchUploader {
public:
    // The members build on each other: the session takes the client and the held prompts, the
    // uploader takes the session. Their declaration order below sets the order of construction and
    // must stay as it is.
    WindowUploader(Prompts& prompts, std::function<FtpAccount()> account,
                   std::function<void(const QString&, int)> progress)
        : m_wait(prompts), m_session(m_client, m_wait.prompts()),
          m_uploader(m_session, std::move(account), std::move(progress)) {}
    // Connecting and logging out wait for the server: off the interface thread.
    bool begin() override {
        bool connected = false;
        // run() joins its thread before it returns, so the captured local is alive while it is
        // written and settled when it is read.
        m_wait.run([&] { connected = m_uploader.begin(); });
        return connected;
    }
    // Stays on the calling thread, unlike begin() and end(), because the progress callback given
    // to this class sets widgets and pumps events. Nothing is held back here, so messages appear
    // at once.
    QString upload(const QString& path, const std::function<bool()>& stop) override {
        return m_uploader.upload(path, stop);
    }
    void end() override {
        // end() goes through the wait as well, so what it reports is shown after the worker has
        // finished.
        m_wait.run([&] { m_uploader.end(); });
    }
    QString summary() const override { return m_uploader.summary(); }
    QString lastFailure() const override { return m_uploader.lastFailure(); }

private:
    NetworkWait m_wait;
    FtpClient m_client;
    FtpUploadSession m_session;
    FtpBatchUploader m_uploader;
};

} // namespace

// The run's questions: the overwrite question is a warning with Yes, No, Cancel and Yes to All
// over this window; everything else goes to the program's prompts.
class TRUN_FORM::RunPrompts : public Prompts {
public:
    RunPrompts(Prompts& real, QWidget* owner) : m_real(real), m_owner(owner) {}
    void message(const QString& text, Icon icon) override { m_real.message(text, icon); }
    void titledMessage(const QString& title, const QString& text, Icon icon) override {
        m_real.titledMessage(title, text, icon);
    }
    bool confirm(const QString& text, Icon icon) override { return m_real.confirm(text, icon); }
    void beep() override { m_real.beep(); }
    // Exactly Yes / No / Cancel / Yes to All: a run has no "No to All".
    Answer askOverwrite(const QString& text) override {
        return MessageBoxPrompts::overwriteQuestion(m_owner, text, false);
    }

private:
    Prompts& m_real;
    QWidget* m_owner;
};

// m_batch keeps asking through *m_runPrompts, so m_runPrompts must be declared before m_batch in
// the class. The window registers itself with the batch after build(), since the observer and
// toggle calls use the widgets.
TRUN_FORM::TRUN_FORM(EditorEngine& editor, PhotoList& photos, const Folders& folders, Prompts& prompts,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      m_editor(editor), m_photos(photos), m_folders(folders), m_prompts(prompts),
      m_runPrompts(std::make_unique<RunPrompts>(prompts, this)), m_batch(photos, *m_runPrompts) {
    setObjectName(QStringLiteral("TRUN_FORM"));
    setWindowTitle(QStringLiteral("Batch Process"));
    build();
    m_batch.observer = this;
    m_batch.toggles = this;
    m_batch.settingsPath = settings::filePath(m_folders.dataFolder);
    // The default file manager. setFileManager() can put another in its place later; this one then
    // stays alive but idle.
    m_ownFiles = std::make_unique<DesktopFileManager>();
    setFileManager(m_ownFiles.get());
}

// Defined here because RunPrompts is a complete type only in this file.
TRUN_FORM::~TRUN_FORM() = default;

// The window's own folder button and the batch must use the same manager, so both pointers are set
// together. It is not owned and must outlive its use by both.
void TRUN_FORM::setFileManager(FileManager* files) {
    m_files = files;
    m_batch.fileManager = files;
}

// Creates the widgets once; Qt's parent links own them. Several controls are given their first
// value before their signal is connected, so that no handler runs on a half-built window.
void TRUN_FORM::build() {
    setFixedSize(720, 470);
    m_preview = new PreviewView(this);
    m_preview->setGeometry(16, 16, 320, 240);

    auto* folderLabel = new QLabel(QStringLiteral("Output folder:"), this);
    folderLabel->move(356, 16);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(356, 36, 310, 24);
    openfolderbutton = new QToolButton(this);
    openfolderbutton->setObjectName(QStringLiteral("openfolderbutton"));
    openfolderbutton->setText(QStringLiteral("..."));
    openfolderbutton->setToolTip(QStringLiteral("Browse"));
    openfolderbutton->setGeometry(670, 36, 32, 24);
    connect(openfolderbutton, &QToolButton::clicked, this, &TRUN_FORM::openfolderbuttonClick);

    auto* formatLabel = new QLabel(QStringLiteral("Output format:"), this);
    formatLabel->move(356, 70);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const OutputFormatEntry& f : kOutputFormats)
        ComboBox1->addItem(QString::fromLatin1(f.text));
    ComboBox1->setGeometry(356, 90, 346, 24);
    // Connected after the list is filled: the first addItem makes index 0 current, and
    // ComboBox1Change would then walk over groups that are not made yet.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TRUN_FORM::ComboBox1Change);

    // The option groups share one place; only the chosen format's is visible.
    const QRect groupPlace(356, 122, 346, 130);
    using namespace option_texts;
    auto makeGroup = [&](OptionGroup which, const char* name, const QString& title) {
        auto* g = new QGroupBox(title, this);
        g->setObjectName(QString::fromLatin1(name));
        g->setGeometry(groupPlace);
        g->hide();
        // The slot is the enum value less one, the same sum as in group(). None has no slot.
        m_groups[size_t(int(which) - 1)] = g;
        return g;
    };
    {
        QGroupBox* g = makeGroup(OptionGroup::jpeg_setup, "jpeg_setup", QStringLiteral("JPEG"));
        m_qualityLabel = new QLabel(g);
        m_qualityLabel->setObjectName(QStringLiteral("jpeg_quality_label"));
        m_qualityLabel->setGeometry(12, 24, 200, 18);
        jpeg_quality = new QSlider(Qt::Horizontal, g);
        jpeg_quality->setObjectName(QStringLiteral("jpeg_quality"));
        jpeg_quality->setRange(1, 100);
        jpeg_quality->setValue(98);
        jpeg_quality->setGeometry(40, 50, 266, 24);
        connect(jpeg_quality, &QSlider::valueChanged, this,
                [this](int v) { m_qualityLabel->setText(qualityLabel(v)); });
        // The slider got its 98 before the connection was made, so the first label text is set by
        // hand.
        m_qualityLabel->setText(qualityLabel(98));
        const std::array<std::pair<const char*, QPoint>, 4> captions = {
            {{"Low", {12, 54}}, {"High", {310, 54}}, {"1", {42, 78}}, {"100", {282, 78}}}};
        for (const auto& [text, at] : captions)
            (new QLabel(QString::fromLatin1(text), g))->move(at);
        // The caption broken after its first part, so it fits the group's width.
        QString keep = QString::fromUtf8(kKeepJpegCompression);
        keep.replace(QStringLiteral(" ("), QStringLiteral("\n("));
        keepJpegCompression = new QCheckBox(keep, g);
        keepJpegCompression->setObjectName(QStringLiteral("keepJpegCompression"));
        keepJpegCompression->setToolTip(QString::fromUtf8(kKeepJpegCompression));
        keepJpegCompression->setGeometry(12, 94, 330, 34);
        // The quality does not apply while the photo keeps its own compression.
        connect(keepJpegCompression, &QCheckBox::toggled, this, [this](bool on) {
            jpeg_quality->setEnabled(!on);
            m_qualityLabel->setEnabled(!on);
        });
    }
    {
        QGroupBox* g = makeGroup(OptionGroup::gif_setup, "gif_setup", QStringLiteral("GIF"));
        GIF_TC = new QCheckBox(QString::fromLatin1(kTranspColor), g);
        GIF_TC->setObjectName(QStringLiteral("GIF_TC"));
        GIF_TC->move(12, 26);
        GIF_C = new Swatch(GIF_TC, g);
        GIF_C->setObjectName(QStringLiteral("GIF_C"));
        GIF_C->move(130, 26);
        // The last button, id 2, starts chosen. options() turns the id into GifColors by a plain
        // cast.
        m_gifColors = radios(g, QStringLiteral("gif"), {"gif_bw", "gif_16", "gif_256"}, texts(kGifColors), 2,
                             {190, 22}, 26);
    }
    {
        QGroupBox* g = makeGroup(OptionGroup::bmp_setup, "bmp_setup", QStringLiteral("BMP"));
        // The reduction starts with nothing chosen, which options() reads as None. The colour
        // choice beside it is a group of its own and keeps its selection.
        m_bmpReduction =
            radios(g, QStringLiteral("bmp"), {"bmp_bw", "bmp_bw1"}, texts(kBmpReduction), -1, {12, 22}, 26);
        m_bmpColors = radios(g, QStringLiteral("bmp"), {"bmp_16", "bmp_256", "bmp_24"}, texts(kBmpColors), 2,
                             {170, 22}, 26);
    }
    {
        QGroupBox* g = makeGroup(OptionGroup::tga_setup, "tga_setup", QStringLiteral("TGA"));
        tga_comession = new QCheckBox(QString::fromLatin1(kTgaCompression), g);
        tga_comession->setObjectName(QStringLiteral("tga_comession"));
        tga_comession->move(12, 26);
        m_tgaDepth = radios(g, QStringLiteral("tga"), {"tga_bw", "tga_256", "tga_24"}, texts(kDepths), 2,
                            {170, 22}, 26);
    }
    {
        QGroupBox* g = makeGroup(OptionGroup::TIF_SETUP, "TIF_SETUP", QStringLiteral("TIFF"));
        TIF_COMBOBOX1 = new QComboBox(g);
        TIF_COMBOBOX1->setObjectName(QStringLiteral("TIF_COMBOBOX1"));
        TIF_COMBOBOX1->addItems(texts(kTifCompression));
        TIF_COMBOBOX1->setGeometry(12, 26, 140, 24);
        m_tifDepth = radios(g, QStringLiteral("TIF"), {"TIF_BW", "TIF_256", "TIF_24"}, texts(kDepths), 2,
                            {170, 22}, 26);
    }
    {
        QGroupBox* g = makeGroup(OptionGroup::ICO_SETUP, "ICO_SETUP", QStringLiteral("ICO"));
        ico_tc = new QCheckBox(QString::fromLatin1(kTranspColor), g);
        ico_tc->setObjectName(QStringLiteral("ico_tc"));
        ico_tc->move(12, 26);
        ico_c = new Swatch(ico_tc, g);
        ico_c->setObjectName(QStringLiteral("ico_c"));
        ico_c->move(130, 26);
        // The ids 0, 1 and 2 stand for 16, 32 and 64 in options(), so the size that starts chosen
        // is 32.
        m_icoSizes = radios(g, QStringLiteral("ico_size"), {"ico_size_16", "ico_size_32", "ico_size_64"},
                            texts(kIcoSizes), 1, {12, 54}, 24);
        m_icoColors = radios(g, QStringLiteral("ico"), {"ico_16", "ico_256", "ico_32"}, texts(kIcoColors), 1,
                             {190, 54}, 24);
    }

    newdpicheck = new QCheckBox(QString::fromLatin1(kNewDpi), this);
    newdpicheck->setObjectName(QStringLiteral("newdpicheck"));
    newdpicheck->move(356, 262);
    new_dpi = new QSpinBox(this);
    new_dpi->setObjectName(QStringLiteral("new_dpi"));
    new_dpi->setRange(1, 10000);
    new_dpi->setSingleStep(10);
    new_dpi->setValue(96);
    new_dpi->setGeometry(450, 260, 90, 24);
    new_dpi->setEnabled(false);
    auto* dpiHelp = new QLabel(QStringLiteral("?"), this);
    dpiHelp->setGeometry(548, 262, 16, 20);
    dpiHelp->setAlignment(Qt::AlignCenter);
    dpiHelp->setStyleSheet(QStringLiteral("QLabel{border:1px solid %1;border-radius:8px;color:%2;}")
                               .arg(styleColour(look::kBorder), styleColour(look::kNote)));
    dpiHelp->setToolTip(
        QStringLiteral("DPI (dots per inch): how many dots lie in a line within 1 inch (2.54 cm).\n"
                       "It sets the printed size; the pixels stay the same."));
    // Read again for every photo a run saves: a new value counts from the next photo on, once it
    // is entered (not at every digit typed).
    new_dpi->setKeyboardTracking(false);
    // m_dpiBox is what newDpi() hands to a run in progress, so the running batch gets the value
    // without reading the spin box.
    connect(new_dpi, &QSpinBox::valueChanged, this, [this](int dpi) { m_dpiBox = dpi; });
    // Uses the rule that applyControls() uses, asked here for a window at rest, so the two cannot
    // disagree about when the box is usable.
    connect(newdpicheck, &QCheckBox::toggled, this,
            [this](bool on) { new_dpi->setEnabled(batchControls(false, on).dpiBox); });

    PREVIEWcheck = new QCheckBox(QStringLiteral("Show Preview"), this);
    PREVIEWcheck->setObjectName(QStringLiteral("PREVIEWcheck"));
    PREVIEWcheck->setChecked(true);
    PREVIEWcheck->move(16, 266);
    connect(PREVIEWcheck, &QCheckBox::clicked, this, &TRUN_FORM::PREVIEWcheckClick);
    isopenfoldercheck = new QCheckBox(QStringLiteral("Open output folder when the process is done"), this);
    isopenfoldercheck->setObjectName(QStringLiteral("isopenfoldercheck"));
    isopenfoldercheck->move(16, 292);
    ISFTP = new QCheckBox(QStringLiteral("After complete, upload processed images to website via FTP"), this);
    ISFTP->setObjectName(QStringLiteral("ISFTP"));
    ISFTP->move(16, 318);
    // clicked comes from the user alone. ISFTPClick sets the box itself, and with toggled that
    // would call the handler again.
    connect(ISFTP, &QCheckBox::clicked, this, &TRUN_FORM::ISFTPClick);
    QorButton5 = new TQorButton(this);
    QorButton5->setObjectName(QStringLiteral("QorButton5"));
    QorButton5->setPicture(uiScreenPicture(QStringLiteral("btn_ftp_settings")));
    QorButton5->setHint(QStringLiteral("FTP settings"));
    QorButton5->move(16, 344);
    connect(QorButton5, &TQorButton::clicked, this, &TRUN_FORM::QorButton5Click);
    QorButton1 = new QPushButton(QStringLiteral("Open output folder"), this);
    QorButton1->setObjectName(QStringLiteral("QorButton1"));
    QorButton1->setGeometry(552, 344, 150, 28);
    connect(QorButton1, &QPushButton::clicked, this, &TRUN_FORM::QorButton1Click);

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(16, 400, 520, 22);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setTextVisible(false);
    Runbutton = new TQorButton(this);
    Runbutton->setObjectName(QStringLiteral("Runbutton"));
    showRunPicture(false);
    Runbutton->move(552, 390);
    connect(Runbutton, &TQorButton::clicked, this, &TRUN_FORM::RunbuttonClick);
}

// Finds the box that belongs to a format's option group, or null for a format without options.
QGroupBox* TRUN_FORM::group(OptionGroup which) {
    return which == OptionGroup::None ? nullptr : m_groups[size_t(int(which) - 1)];
}

void TRUN_FORM::showRunPicture(bool running) {
    Runbutton->setPicture(
        uiScreenPicture(running ? QStringLiteral("main_cancel") : QStringLiteral("main_run")));
    Runbutton->setHint(running ? QStringLiteral("Cancel") : QStringLiteral("Run"));
    // Painted at once, because RunbuttonClick goes on to take the snapshot without returning to
    // the event loop first.
    Runbutton->repaint();
}

// Loads the saved folder and format each time the window appears. During a run it leaves
// everything alone, or showing the window again would reset the bar, the button and the preview of
// the running batch.
void TRUN_FORM::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_batch.running()) return;
    const BatchWindowStart start = readBatchWindowStart(m_batch.settingsPath, m_folders.dataFolder);
    Edit1->setText(start.outputFolder);
    ComboBox1->setCurrentIndex(start.formatIndex);
    m_qualityLabel->setText(qualityLabel(jpeg_quality->value()));
    Gauge1->setValue(0);
    showRunPicture(false);
    // Called directly because setCurrentIndex sends no signal when the index stays the same, and
    // on the first show the groups are still all hidden.
    ComboBox1Change();
    PREVIEWcheckClick();
}

void TRUN_FORM::ComboBox1Change() {
    // The list has its entries in the order of kOutputFormats, so the index serves for both. With
    // nothing selected the index is -1 and the clamp turns it into 0.
    const int index = std::clamp(ComboBox1->currentIndex(), 0, int(kOutputFormats.size()) - 1);
    for (QGroupBox* g : m_groups)
        g->hide();
    // A format whose group is None leaves them all hidden.
    if (QGroupBox* g = group(kOutputFormats[size_t(index)].group)) g->show();
}

void TRUN_FORM::PREVIEWcheckClick() {
    // Tests the count before photo 0 is read. An unticked box or an empty list clears the view to
    // black.
    if (!PREVIEWcheck->isChecked() || m_photos.count() == 0) {
        m_preview->setPicture({});
        return;
    }
    m_preview->setPicture(firstPhotoPreview(m_photos.at(0).path, m_preview->pixelSize()));
}

void TRUN_FORM::openfolderbuttonClick() {
    QFileDialog dialog(
        dialogOwner(this), QStringLiteral("Please select path:"),
        browseStartFolder(m_batch.settingsPath, m_folders.dataFolder, m_folders.programFolder));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // The box is filled before the setting is written. A failed write therefore brings a warning
    // but the chosen folder still counts, since a run takes its folder from the box.
    Edit1->setText(dialog.selectedFiles().first());
    try {
        settings::writeValue(m_batch.settingsPath, settings::kOutputDir, Edit1->text());
    } catch (const Error& e) {
        m_prompts.message(e.message(), Prompts::Icon::Warning);
    }
}

void TRUN_FORM::QorButton1Click() {
    if (m_files)
        openOutputFolder(*m_files, m_batch.lastOutputPath(), m_batch.settingsPath, m_folders.dataFolder,
                         m_folders.programFolder);
}

// Runs after the box has changed, so a box that is now unticked needs nothing. On a tick,
// uploadBoxStaysTicked decides, and it can open the settings window through the function it is
// given. A refusal takes the tick off again.
void TRUN_FORM::ISFTPClick() {
    if (!ISFTP->isChecked()) return;
    const bool stays = uploadBoxStaysTicked(m_batch.settingsPath, [this] { QorButton5Click(); });
    ISFTP->setChecked(stays);
}

void TRUN_FORM::QorButton5Click() {
    // Without a settings window set, the button does nothing.
    if (m_network) execOverOwner(*m_network, this);
}

// Copies the state of every option group, the hidden ones included, so the result does not depend
// on the format. The job is built from this copy: changes made to these boxes during a run do not
// reach it, apart from the DPI value, which newDpi() supplies.
OutputOptions TRUN_FORM::options() const {
    OutputOptions o;
    o.jpeg_quality = jpeg_quality->value();
    o.keepJpegCompression = keepJpegCompression->isChecked();
    o.GIF_TC = GIF_TC->isChecked();
    o.GIF_C = GIF_C->colour;
    o.gifColors = OutputOptions::GifColors(m_gifColors->checkedId());
    // No choice gives -1 and so None. Otherwise the id moves up by one, because None comes first
    // in the enum: id 0 becomes value 1 and id 1 becomes value 2.
    const int reduction = m_bmpReduction->checkedId();
    o.bmpReduction =
        reduction < 0 ? OutputOptions::BmpReduction::None : OutputOptions::BmpReduction(reduction + 1);
    o.bmpColors = OutputOptions::BmpColors(m_bmpColors->checkedId());
    o.tga_comession = tga_comession->isChecked();
    o.tgaDepth = OutputOptions::Depth(m_tgaDepth->checkedId());
    o.tifCompression = OutputOptions::TifCompression(TIF_COMBOBOX1->currentIndex());
    o.tifDepth = OutputOptions::Depth(m_tifDepth->checkedId());
    o.ico_tc = ico_tc->isChecked();
    o.ico_c = ico_c->colour;
    // The id is an index here, so one of the three buttons must be checked; build() starts with id
    // 1, which gives 32.
    o.icoSize = std::array{16, 32, 64}[size_t(m_icoSizes->checkedId())];
    o.icoColors = OutputOptions::IcoColors(m_icoColors->checkedId());
    o.newdpicheck = newdpicheck->isChecked();
    o.new_dpi = new_dpi->value();
    return o;
}

// Starts a run, or stops the one in progress. The second case is a nested call: the outer one is
// still inside m_batch.run(), whose event pumping delivered the press. That is why the stop branch
// only makes a request and leaves the rest to the outer call.
void TRUN_FORM::RunbuttonClick() {
    if (!Runbutton->isEnabled() || m_photos.count() == 0) return;
    if (m_batch.running()) {
        // The second press of a double click on Start is no Stop.
        if (!runPressStops(m_started.elapsed(), QApplication::doubleClickInterval())) return;
        // The Run picture returns at once as a sign that the press counted, though the batch may
        // still be finishing. The outer call sets it again at the end.
        showRunPicture(false);
        m_batch.requestStop();
        return;
    }
    // The time of the start is what a later press is measured against to tell a double click from
    // a stop.
    m_started.start();
    showRunPicture(true);
    BatchRequest request;
    request.outputFolder = Edit1->text();
    request.formatIndex = ComboBox1->currentIndex();
    request.options = options();
    // The EXIF edits go along only when the EXIF window is in batch mode; otherwise the request
    // keeps its default.
    if (m_exif && m_exif->batchMode()) request.exifEdits = m_exif->batchEdits();
    request.workers = m_workers;
    OrderedBatchJob job = orderedBatchJob(request, m_editor.design().rename, m_preview->pixelSize());
    std::unique_ptr<DesignSnapshot> design;
    try {
        // Taken before the run so that the batch works from the design as it is now. "Temp" is
        // appended without a separator, so the data folder's path has to end with one.
        design = std::make_unique<DesignSnapshot>(m_editor, m_folders.dataFolder + QStringLiteral("Temp"));
    } catch (const Error& e) {
        m_prompts.message(e.message(), Prompts::Icon::Error);
        // Nothing has started yet, so restoring the button's picture is all there is to undo.
        showRunPicture(false);
        return;
    }
    // Captures the local snapshot by reference. This holds because run() is finished before design
    // leaves its scope; a run that outlived this function would need to own the snapshot.
    job.loadDesign = [&design](EditorEngine& editor) { return design->loadInto(editor); };

    std::unique_ptr<WindowUploader> uploader;
    // Decided once, at the start. Without the tick or the settings window the batch gets a null
    // uploader. The account is fetched through a function, so the boxes' texts are read when the
    // uploader asks and not now.
    if (ISFTP->isChecked() && m_network) {
        TForm_Network* network = m_network;
        uploader = std::make_unique<WindowUploader>(
            m_prompts, [network] { return network->account(); },
            [this](const QString& text, int percent) {
                // The upload borrows the bar: its text replaces the percentage and its range
                // becomes 0 to 100 in place of the photo count. progress() sets both back.
                Gauge1->setFormat(text);
                Gauge1->setTextVisible(true);
                Gauge1->setRange(0, 100);
                Gauge1->setValue(percent);
                EventPump::pumpAll();
            });
    }
    // The batch only borrows the uploader. The pointer is cleared after the run because the object
    // is destroyed when this function ends.
    m_batch.uploader = uploader.get();
    m_batch.run(job);
    m_batch.uploader = nullptr;
    Gauge1->setTextVisible(false);
    // The run renders on editors of its own: the editor keeps its sample photo, and with it the
    // path label and the current photo that the EXIF window reads agree with what it shows.
    showRunPicture(false);
    // A close asked for during the run is carried out here, once nothing uses the window any more.
    // The flag is cleared first, or the next run would close the window too.
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        QDialog::reject();
    }
}

// Locks the settings that a run has already read. The Run button is left out because it has to
// stay usable as Cancel, and so are the preview, open folder and FTP boxes.
void TRUN_FORM::applyControls(bool running) {
    const BatchControls c = batchControls(running, newdpicheck->isChecked());
    ComboBox1->setEnabled(c.formatList);
    Edit1->setEnabled(c.folderBox);
    openfolderbutton->setEnabled(c.browse);
    QorButton1->setEnabled(c.openFolder);
    newdpicheck->setEnabled(c.newDpiCheck);
    for (QGroupBox* g : m_groups)
        g->setEnabled(c.optionGroups);
    new_dpi->setEnabled(c.dpiBox);
}

void TRUN_FORM::progress(int value, int maximum) {
    m_barMaximum = maximum;
    Gauge1->setTextVisible(false);
    // Removes the text that an upload may have left as the format.
    Gauge1->setFormat(QStringLiteral("%p%"));
    // A maximum of 0 would make the range 0 to 0, which QProgressBar shows as an endless busy bar,
    // so it is at least 1.
    Gauge1->setRange(0, std::max(1, maximum));
    Gauge1->setValue(value);
}

void TRUN_FORM::preview(const QImage& picture) {
    m_preview->setPicture(picture);
}

// Passes the photo's number on as a signal; the result itself is not used here.
void TRUN_FORM::photoFinished(int photo, const BatchPhotoResult&) {
    emit photoCommitted(photo);
}

void TRUN_FORM::busy(bool running) {
    applyControls(running);
}

// This is where presses on Cancel and attempts to close the window get through while a batch runs.
void TRUN_FORM::letEventsRun() {
    EventPump::pumpAll();
}

// Reads the box at the time of the call, as openFolder() and upload() do, so the answer can change
// while a run is going.
bool TRUN_FORM::preview() const {
    return PREVIEWcheck->isChecked();
}

bool TRUN_FORM::openFolder() const {
    return isopenfoldercheck->isChecked();
}

bool TRUN_FORM::upload() const {
    return ISFTP->isChecked();
}

// The photo number is ignored: one value serves them all, the last one entered in the box.
int TRUN_FORM::newDpi(int) const {
    return m_dpiBox;
}

QImage TRUN_FORM::previewPicture() const {
    return m_preview->grabbed();
}

// Answers whether the window may close now. During a run the answer is false for Yes as well as
// No: Yes sets the flag and requests the stop, and RunbuttonClick closes the window later, while
// No lets the run go on.
bool TRUN_FORM::askToStopAndClose() {
    if (!m_batch.running()) return true;
    if (m_prompts.confirm(QStringLiteral("A batch is running.\nStop it and close the window?"),
                          Prompts::Icon::Warning)) {
        m_closeAfterRun = true;
        m_batch.requestStop();
    }
    return false; // the run closes the window when it has stopped
}

void TRUN_FORM::closeEvent(QCloseEvent* e) {
    if (askToStopAndClose()) {
        // QDialog's own handler goes on to call reject(), which asks again. No run is in progress
        // at this point, so the user sees no second question.
        QDialog::closeEvent(e);
        return;
    }
    // Without this the window would vanish while the run is still using its widgets.
    e->ignore();
}

// Esc comes here without a close event, so the question has to be asked on this path too.
void TRUN_FORM::reject() {
    if (askToStopAndClose()) QDialog::reject();
}
