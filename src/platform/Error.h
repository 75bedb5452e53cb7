#pragma once

#include <QString>

#include <new>
#include <stdexcept>

namespace pellucor {

// The one exception type of the core. Whoever detects a failure writes the message;
// callers pass it on, adding at most the file name once.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The words for any failure caught at a boundary: our own message, "not enough memory" for a
// failed allocation, else what the library said.
inline QString failureText(const std::exception& e) {
    if (const auto* own = dynamic_cast<const Error*>(&e)) return own->message();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return QStringLiteral("not enough memory");
    return QString::fromLocal8Bit(e.what());
}

} // namespace pellucor
