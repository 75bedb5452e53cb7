#pragma once

#include <QObject>
#include <QPoint>

// The application-wide event filter that stands in for a per-thread mouse hook: it notes the
// screen position of every mouse event of the program, so a wheel notification can be judged by
// where the pointer really is. It never consumes an event.
class PointerHook : public QObject {
    Q_OBJECT
public:
    explicit PointerHook(QObject* parent = nullptr);
    ~PointerHook() override;

    // The one hook of the running program, or nullptr before it is installed.
    static PointerHook* instance();
    QPoint lastScreenPos() const { return m_last; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint m_last;
};
