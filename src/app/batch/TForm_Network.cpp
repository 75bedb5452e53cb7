/*
 * Shows an FtpSettingsModel and passes the user's input to it. The text boxes write into the model
 * at every change; the button handlers run a model call through NetworkWait and then call
 * showModel(), which copies the folder, the list and the button states back to the widgets. The
 * worker thread touches the model and never a widget, so what a call needs from the window is read
 * before it starts. Each way of closing the dialog passes through done(), which closes the
 * connection.
 */
#include "app/batch/TForm_Network.h"

#include "app/batch/NetworkWait.h"
#include "app/widgets/ProgramStyle.h"
#include "app/widgets/TQorButton.h"
#include "platform/Error.h"
#include "shell/EventPump.h"
#include "shell/ProgramLook.h"
#include "ui/UiPictures.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

using namespace pellucor;

namespace {

// Puts the caption at the given point and the box 18 pixels below it: {20, 44} gives a box at y
// 62, level with Edit1 on the right. The parent owns both; the object name is set on the box
// alone.
QLineEdit* labeledEdit(QWidget* parent, const char* name, const QString& caption, QPoint at) {
    auto* label = new QLabel(caption, parent);
    label->move(at);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(at.x(), at.y() + 18, 200, 24);
    return edit;
}

} // namespace

// m_wait has to exist before the model, because the model is given its held prompts. The widgets
// follow, and the first showModel() comes last since it writes to nearly all of them.
TForm_Network::TForm_Network(const QString& settingsPath, SecretStore secrets,
                             std::optional<LegacyPasswordKey> legacy, Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_wait(std::make_unique<NetworkWait>(prompts)) {
    setObjectName(QStringLiteral("TForm_Network"));
    setWindowTitle(QStringLiteral("FTP Settings"));
    setFixedSize(520, 400);
    m_model = std::make_unique<FtpSettingsModel>(m_ftp, m_wait->prompts(), settingsPath, std::move(secrets),
                                                 legacy);

    auto* title = new QLabel(QStringLiteral("FTP Settings"), this);
    title->setStyleSheet(QStringLiteral("color:#dce4ec;font-weight:bold;"));
    title->move(14, 9);
    LabeledEdit1 = labeledEdit(this, "LabeledEdit1", QStringLiteral("Hostname or IP Address"), {20, 44});
    LabeledEdit2 = labeledEdit(this, "LabeledEdit2", QStringLiteral("Port"), {20, 94});
    LabeledEdit3 = labeledEdit(this, "LabeledEdit3", QStringLiteral("Username"), {20, 144});
    LabeledEdit4 = labeledEdit(this, "LabeledEdit4", QStringLiteral("Password"), {20, 194});
    LabeledEdit4->setEchoMode(QLineEdit::Password);
    LabeledEdit4->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    // The model holds what the boxes show; the next run uses it.
    connect(LabeledEdit1, &QLineEdit::textChanged, this, [this](const QString& t) { m_model->hostname = t; });
    connect(LabeledEdit2, &QLineEdit::textChanged, this, [this](const QString& t) { m_model->port = t; });
    connect(LabeledEdit3, &QLineEdit::textChanged, this, [this](const QString& t) { m_model->username = t; });
    connect(LabeledEdit4, &QLineEdit::textChanged, this, [this](const QString& t) { m_model->password = t; });

    Button3 = new QPushButton(QStringLiteral("Verify FTP Account"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(20, 246, 200, 28);
    connect(Button3, &QPushButton::clicked, this, &TForm_Network::Button3Click);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setGeometry(250, 62, 200, 24);
    Button4 = new QPushButton(QStringLiteral("<--"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setGeometry(456, 62, 44, 24);
    connect(Button4, &QPushButton::clicked, this, &TForm_Network::Button4Click);
    (new QLabel(QStringLiteral("Remote folder"), this))->move(250, 44);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(250, 92, 250, 182);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm_Network::ListBox1DblClick);

    auto* note = new QLabel(QStringLiteral("Note: \n"
                                           "Please enter your FTP information to verify your account and \n"
                                           "choose the target folder which you want to get uploading. \n"
                                           "Once it's completed, no need to verify again."),
                            this);
    note->setObjectName(QStringLiteral("note"));
    note->setGeometry(20, 284, 480, 66);
    note->setStyleSheet(QStringLiteral("color:%1;").arg(styleColour(pellucor::look::kNote)));

    OK_button = new TQorButton(this);
    OK_button->setObjectName(QStringLiteral("OK_button"));
    OK_button->setPicture(uiScreenPicture(QStringLiteral("btn_ok")));
    OK_button->setHint(QStringLiteral("OK"));
    OK_button->move(300, 356);
    connect(OK_button, &TQorButton::clicked, this, &TForm_Network::OK_buttonClick);
    cancel_button = new TQorButton(this);
    cancel_button->setObjectName(QStringLiteral("cancel_button"));
    cancel_button->setPicture(uiScreenPicture(QStringLiteral("btn_cancel")));
    cancel_button->setHint(QStringLiteral("Cancel"));
    cancel_button->move(404, 356);
    connect(cancel_button, &TQorButton::clicked, this, &QDialog::reject);
    QorButton2 = new TQorButton(this);
    QorButton2->setObjectName(QStringLiteral("QorButton2"));
    QorButton2->setPicture(uiScreenPicture(QStringLiteral("close_small")));
    QorButton2->setHint(QStringLiteral("Close"));
    QorButton2->move(width() - QorButton2->width() - 6, 5);
    connect(QorButton2, &TQorButton::clicked, this, &QDialog::reject);

    // The textChanged connections are live by now, so each of these writes the model's own text
    // back to it and changes nothing.
    LabeledEdit1->setText(m_model->hostname);
    LabeledEdit2->setText(m_model->port);
    LabeledEdit3->setText(m_model->username);
    LabeledEdit4->setText(m_model->password);
    showModel();
}

// Defined here, where NetworkWait is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TForm_Network::~TForm_Network() = default;

// Makes the widgets match the model. It has to follow every model call that can change the folder,
// the list or the buttons, as the model does not notify the window.
void TForm_Network::showModel() {
    Edit1->setText(m_model->remoteFolder);
    ListBox1->clear();
    ListBox1->addItems(m_model->folderList());
    const FtpSettingsModel::Buttons& b = m_model->buttons();
    Button3->setEnabled(b.verify);
    Button4->setEnabled(b.up);
    OK_button->setEnabled(b.ok);
    cancel_button->setEnabled(b.cancel);
    QorButton2->setEnabled(b.close);
    // Override cursors form a stack. When the model is not busy the whole stack is emptied, so the
    // wait cursor pushed by Button3Click goes here without a matching restore.
    if (m_model->busy())
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

void TForm_Network::Button3Click() {
    // "Loading..." and the disabled buttons show while the connection is made.
    ListBox1->clear();
    ListBox1->addItem(QString::fromLatin1(kFtpLoading));
    // Set by hand because the model's own button states are read again only after the call;
    // showModel() then replaces them, along with the loading line.
    Button3->setEnabled(false);
    Button4->setEnabled(false);
    OK_button->setEnabled(false);
    cancel_button->setEnabled(false);
    QorButton2->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_wait->run([this] { m_model->verify(); });
    showModel();
}

void TForm_Network::Button4Click() {
    m_wait->run([this] { m_model->up(); });
    showModel();
}

void TForm_Network::ListBox1DblClick() {
    const QListWidgetItem* item = ListBox1->currentItem();
    if (!item) return;
    // The text is copied on the interface thread and captured by value, so the worker needs
    // neither the list nor the item, which showModel() deletes when it clears the list.
    const QString entry = item->text();
    m_wait->run([this, entry] { m_model->openFolder(entry); });
    showModel();
}

void TForm_Network::OK_buttonClick() {
    // An Error from the model keeps the window open with its texts. No network call is running at
    // this point, so the held prompts pass the message straight on. The accept() at the end is the
    // dialog's own and leads to done().
    try {
        m_model->accept();
    } catch (const Error& e) {
        m_wait->prompts().message(e.message(), Prompts::Icon::Error);
        return;
    }
    accept();
}

void TForm_Network::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Matches the two centres. On the fallback 1024x768 area the centre is (511, 383) and this
    // 520x400 window's own is (259, 199), so it moves to (252, 184).
    const QRect over = m_centreOn ? m_centreOn->frameGeometry()
                                  : (screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768));
    move(over.center() - rect().center());
    m_model->activate();
    showModel();
}

// QDialog's accept() and reject() both call this, so OK, Cancel, the close button and Esc share
// one path. The dialog is ended after the worker has finished with the connection.
void TForm_Network::done(int result) {
    // Closing always frees the connection, OK or not.
    m_wait->run([this] { m_model->close(); });
    QDialog::done(result);
}

// The window has no system frame, so the 32-pixel strip at the top stands in for a title bar,
// behind the title label and QorButton2.
void TForm_Network::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(pellucor::look::kWindow));
    p.fillRect(QRect(0, 0, width(), 32), QColor(22, 44, 72));
}

// Lets the frameless window be dragged by its background, not just by the strip. There is no
// window handle until the native window exists.
void TForm_Network::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::RightButton && windowHandle()) windowHandle()->startSystemMove();
}

void TForm_Network::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    QPainterPath path;
    // The mask cuts the corners off the window's real shape. It depends on the size, so it is
    // rebuilt here.
    path.addRoundedRect(QRectF(rect()), 2.5, 2.5);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}
