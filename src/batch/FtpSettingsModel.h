#pragma once

// The logic of the FTP settings window: its five boxes, the folder browser that verifies the
// account, and OK / Cancel. The window binds its edits, list and buttons to this object and
// forwards its clicks; it holds no logic of its own.

#include "batch/FtpSettings.h"
#include "platform/FtpClient.h"
#include "shell/Prompts.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace pellucor {

inline constexpr const char* kFtpConnectionFailed = "FTP service connection failed.";
inline constexpr const char* kFtpConnectionFailedTitle = "Tips";
inline constexpr const char* kFtpLoading = "Loading...";

class FtpSettingsModel {
public:
    struct Buttons {
        bool verify = true;
        bool up = false; // "<--"
        bool ok = true;
        bool cancel = true;
        bool close = true;
    };

    // Reads the five keys into the boxes (created once at program start); the password box gets
    // the clear password from the protected or, when configured, the legacy form.
    FtpSettingsModel(FtpClient& ftp, Prompts& prompts, QString settingsPath, SecretStore secrets,
                     std::optional<LegacyPasswordKey> legacy);

    // The boxes. They keep their texts after a close without OK; the next run uses them.
    QString hostname;
    QString port;
    QString username;
    QString password;
    QString remoteFolder; // read-only for the user, filled from the server

    const QStringList& folderList() const { return m_folders; }
    const Buttons& buttons() const { return m_buttons; }
    bool busy() const { return m_busy; } // the window shows the wait cursor

    // The window became active: empty list, "<--" disabled.
    void activate();
    // "Verify FTP Account": connect and list the login folder's folders as "<name>". On failure
    // the message "FTP service connection failed." (title "Tips") and an empty list.
    // loadingShown (may be empty) runs once while "Loading..." is shown, so a window can repaint
    // before connecting.
    bool verify(const std::function<void()>& loadingShown = {});
    // "<--": the parent folder.
    void up();
    // Double-click on a list entry "<name>": opens that folder. A failure beeps and changes nothing.
    void openFolder(const QString& entry);
    // OK: writes the five keys (password protected). Throws pellucor::Error when the settings
    // cannot be written; the window stays open then. Closes the connection on success.
    void accept();
    // Cancel, the close button, or any close of the window: closes the connection, writes nothing.
    void close();

    // The account as the boxes hold it, for a run.
    FtpAccount account() const;

private:
    void listFolders();

    FtpClient& m_ftp;
    Prompts& m_prompts;
    QString m_settingsPath;
    SecretStore m_secrets;
    QStringList m_folders;
    Buttons m_buttons;
    bool m_busy = false;
};

} // namespace pellucor
