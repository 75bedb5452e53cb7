#pragma once

// Notes about a file that was still read or written, only without something: a metadata block
// too large for the output format, for example. They go to stderr as "warning: <text>" lines
// unless a handler takes them (a test, a front end with a place to show them).

#include <QString>

#include <functional>

namespace pellucor {

using CodecWarningHandler = std::function<void(const QString& message)>;

// Installs handler (an empty one restores the stderr lines) and returns the one before. Install
// it before codecs run on other threads; the handler itself may be called from any thread.
CodecWarningHandler setCodecWarningHandler(CodecWarningHandler handler);

void codecWarning(const QString& message);

} // namespace pellucor
