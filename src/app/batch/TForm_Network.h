#pragma once

#include "batch/FtpSettingsModel.h"
#include "platform/FtpClient.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class NetworkWait;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TQorButton;

// The FTP settings window: host, port, user, password, the remote folder chosen in a folder
// browser that verifies the account, OK and Cancel. Made once at program start (it reads the
// settings then); the batch window shows it with exec(). The boxes keep their texts after a close
// without OK, and the next run uploads with them (account()).
//
// Every network call (connect, list, change folder, disconnect) runs on a thread of its own while
// this window keeps painting with user input held back, so a slow or silent server never freezes
// it; its messages and beeps come afterwards, on the interface thread.
class TForm_Network : public QDialog {
    Q_OBJECT
public:
    TForm_Network(const QString& settingsPath, pellucor::SecretStore secrets,
                  std::optional<pellucor::LegacyPasswordKey> legacy, pellucor::Prompts& prompts,
                  QWidget* parent = nullptr);
    ~TForm_Network() override;

    pellucor::FtpAccount account() const { return m_model->account(); }
    const pellucor::FtpSettingsModel& model() const { return *m_model; }
    // Where the window centres itself when shown (the main window); null: the screen.
    void setCentreOn(QWidget* w) { m_centreOn = w; }

    void Button3Click();     // "Verify FTP Account"
    void Button4Click();     // "<--"
    void ListBox1DblClick(); // opens the selected folder
    void OK_buttonClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void showModel();

    std::unique_ptr<NetworkWait> m_wait;
    pellucor::FtpClient m_ftp;
    std::unique_ptr<pellucor::FtpSettingsModel> m_model;
    QWidget* m_centreOn = nullptr;

    QLineEdit* LabeledEdit1 = nullptr;
    QLineEdit* LabeledEdit2 = nullptr;
    QLineEdit* LabeledEdit3 = nullptr;
    QLineEdit* LabeledEdit4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    TQorButton* OK_button = nullptr;
    TQorButton* cancel_button = nullptr;
    TQorButton* QorButton2 = nullptr;
};
