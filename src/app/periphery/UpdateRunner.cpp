/*
 * Runs the update check on a worker thread and shows its messages afterwards through the caller's
 * Prompts. CheckNew starts the thread with its own message collector; the thread's finished signal
 * brings control back to this object's thread, where the messages are replayed in order and
 * finished is emitted.
 */
#include "app/periphery/UpdateRunner.h"

#include "periphery/UpdateCheck.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QThread>

#include <memory>
#include <vector>

using namespace pellucor;

namespace {

// Takes the check's messages down on its thread; they are shown later on the interface thread.
class GatheringPrompts : public Prompts {
public:
    struct Message {
        QString title;
        QString text;
        Icon icon;
    };
    std::vector<Message> messages;

    void message(const QString& text, Icon icon) override { messages.push_back({QString(), text, icon}); }
    void titledMessage(const QString& title, const QString& text, Icon icon) override {
        messages.push_back({title, text, icon});
    }
    // Nobody can be asked from the worker thread, so questions get the declining answer at once.
    bool confirm(const QString&, Icon) override { return false; }
    Answer askOverwrite(const QString&) override { return Answer::Cancel; }
    void beep() override {}
};

} // namespace

UpdateRunner::UpdateRunner(Prompts& prompts, QString server, QObject* parent)
    : QObject(parent), m_prompts(prompts), m_server(std::move(server)) {}

// A QThread must not be destroyed while it still runs, so the destructor blocks until the check
// has ended.
UpdateRunner::~UpdateRunner() {
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void UpdateRunner::CheckNew(bool automatic) {
    if (m_running) return;
    m_running = true;
    if (!automatic) QApplication::setOverrideCursor(Qt::BusyCursor);
    // Shared by the worker and the finished handler, so the messages outlive whichever lets go
    // first. The server's name is copied too: setServer affects only the next check.
    auto gathered = std::make_shared<GatheringPrompts>();
    const QString server = m_server;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    m_thread = QThread::create([gathered, server, automatic] {
        UpdateCheck check(*gathered, server);
        check.CheckNew(automatic);
    });
    // With this as context the handler runs on the runner's thread, where windows may be shown.
    connect(m_thread, &QThread::finished, this, [this, gathered, automatic] {
        if (!automatic) QApplication::restoreOverrideCursor();
        m_running = false;
        for (const auto& m : gathered->messages) {
            if (m.title.isEmpty())
                m_prompts.message(m.text, m.icon);
            else
                m_prompts.titledMessage(m.title, m.text, m.icon);
        }
        emit finished();
    });
    m_thread->start();
}

void UpdateRunner::wait() {
    if (!m_running) return;
    // The handler arrives through the event loop, so merely waiting for the thread would never
    // clear m_running.
    QEventLoop loop;
    connect(this, &UpdateRunner::finished, &loop, &QEventLoop::quit);
    if (m_running) loop.exec(QEventLoop::ExcludeUserInputEvents);
}
