#pragma once

#include "shell/Prompts.h"

#include <QObject>
#include <QString>

// Runs the update check on a thread of its own, so the window never waits for the network;
// the check's messages are gathered there and shown on the interface thread when it ends.
class UpdateRunner : public QObject {
    Q_OBJECT
public:
    UpdateRunner(pellucor::Prompts& prompts, QString server, QObject* parent = nullptr);
    ~UpdateRunner() override;

    // automatic: silent unless a newer version is announced. A second request while one runs
    // is ignored.
    void CheckNew(bool automatic);
    bool running() const { return m_running; }
    // Another update server (empty: none, which reads as an unreachable network).
    void setServer(const QString& server) { m_server = server; }
    // Blocks until a running check has ended and its messages are shown (tests, shutdown).
    void wait();

signals:
    void finished();

private:
    pellucor::Prompts& m_prompts;
    QString m_server;
    bool m_running = false;
    class QThread* m_thread = nullptr;
};
