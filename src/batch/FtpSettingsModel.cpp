/*
 * Holds the state behind the FTP settings window: the account fields, the folder list and which
 * buttons work. The stored account fills the fields, verify() connects with them, and up() and
 * openFolder() then walk the server's folders over that connection. After each move the remote
 * folder is read back from the server, so accept() stores the path the server reported.
 */
#include "batch/FtpSettingsModel.h"

namespace pellucor {

FtpSettingsModel::FtpSettingsModel(FtpClient& ftp, Prompts& prompts, QString settingsPath,
                                   SecretStore secrets, std::optional<LegacyPasswordKey> legacy)
    : m_ftp(ftp), m_prompts(prompts), m_settingsPath(std::move(settingsPath)), m_secrets(std::move(secrets)) {
    // The legacy key is needed only for this read and is not kept.
    const FtpAccount stored = readFtpAccount(m_settingsPath, m_secrets, legacy);
    hostname = stored.host;
    port = stored.port;
    username = stored.user;
    password = stored.password;
    remoteFolder = stored.folder;
}

void FtpSettingsModel::activate() {
    m_folders.clear();
    m_buttons.up = false;
}

bool FtpSettingsModel::verify(const std::function<void()>& loadingShown) {
    m_folders = QStringList{QString::fromLatin1(kFtpLoading)};
    m_busy = true;
    m_buttons = Buttons{false, false, false, false, false};
    // The placeholder, busy flag and disabled buttons are set before this call so the window can
    // paint them; the connection attempt below returns only once it has its result.
    if (loadingShown) loadingShown();

    const bool connected = m_ftp.InitFTP(hostname, port, username, password);
    m_busy = false;
    m_folders.clear();
    if (!connected) {
        m_buttons = Buttons{true, false, true, true, true};
        m_prompts.titledMessage(QString::fromLatin1(kFtpConnectionFailedTitle),
                                QString::fromLatin1(kFtpConnectionFailed), Prompts::Icon::Information);
        return false;
    }
    m_buttons = Buttons{true, true, true, true, true};
    // Replaces the folder loaded from the settings with the one the server starts in.
    remoteFolder = m_ftp.RetrieveCurrentDir();
    listFolders();
    return true;
}

void FtpSettingsModel::listFolders() {
    m_folders.clear();
    const int count = m_ftp.GetFTPDirCount();
    for (int i = 0; i < count; ++i) {
        QString name;
        // An entry whose name cannot be fetched is left out, so a position in the list need not
        // equal the server's index.
        if (m_ftp.GetFTPDirName(i, name)) m_folders.append(u'<' + name + u'>');
    }
}

void FtpSettingsModel::up() {
    if (!m_ftp.ChangeDirUp()) {
        m_prompts.beep();
        return;
    }
    remoteFolder = m_ftp.RetrieveCurrentDir();
    listFolders();
}

void FtpSettingsModel::openFolder(const QString& entry) {
    // Entries come as listFolders() wrote them: "<pub>" has 5 characters, and mid(1, 3) gives
    // "pub". The checks run first, so "<>" is refused without asking the server.
    if (entry.size() < 3 || !entry.startsWith(u'<') || !entry.endsWith(u'>') ||
        !m_ftp.ChangeDir(entry.mid(1, entry.size() - 2))) {
        m_prompts.beep();
        return;
    }
    remoteFolder = m_ftp.RetrieveCurrentDir();
    listFolders();
}

void FtpSettingsModel::accept() {
    // Saved before closing: if this throws, close() is not reached and the connection stays up.
    writeFtpAccount(m_settingsPath, account(), m_secrets);
    close();
}

void FtpSettingsModel::close() {
    m_ftp.FreeFTP();
}

FtpAccount FtpSettingsModel::account() const {
    // Filled by position, and every field is a QString, so the order must match FtpAccount's or
    // values swap silently.
    return FtpAccount{hostname, port, username, password, remoteFolder};
}

} // namespace pellucor
