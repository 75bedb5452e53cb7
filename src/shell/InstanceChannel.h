#pragma once

// One running desktop program per user and display: a later start hands its photos to the running
// program over a local socket and ends, so a file manager's "Open With" lands in the open window.
// The socket lives in a folder only the user can enter (the runtime folder), is made for the user
// alone, and the running program takes messages only from processes of the same user.

#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace pellucor {

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // folder: where the socket and its lock file go; name: the socket's file name.
    InstanceChannel(QString folder, QString name, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // $XDG_RUNTIME_DIR when it is the user's own folder (mode 0700), else a folder of that kind
    // made under the temporary folder; empty when no such folder can be had.
    static QString defaultFolder();
    // "pellucor-<display>" for the display the program shows on.
    static QString defaultName();
    // A folder that is no link, belongs to this user and is closed to everyone else.
    static bool isPrivateFolder(const QString& folder);

    enum class Role {
        HandedOver, // a running program took the paths: this start ends
        Listening,  // this is the running program now; later starts reach it
        Alone,      // neither: no private folder, or the running program did not answer
    };
    // Hands paths (possibly none: the running program comes to the front) to the running program,
    // or becomes it. why receives the reason for Alone.
    Role claim(const QStringList& paths, QString* why = nullptr);

    QString socketPath() const;

    // The largest message taken: tens of thousands of paths.
    static constexpr qint64 kMaxMessageBytes = 16 * 1024 * 1024;

signals:
    // A later start's paths (the running program's side).
    void pathsReceived(const QStringList& paths);

private:
    bool handOver(const QStringList& paths);
    bool listen(QString* why);
    void serve(QLocalSocket* socket);

    QString m_folder;
    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace pellucor
