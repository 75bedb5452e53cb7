#pragma once

#include <QString>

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

} // namespace pellucor
