#pragma once

// A write-only QIODevice over a ByteSink, for writers that take a device (the GIF writer) but
// whose bytes go into a file not yet in place. A failed write keeps its reason: the device itself
// can only answer -1.

#include "platform/ByteSink.h"
#include "platform/Error.h"

#include <QIODevice>
#include <QString>

namespace pellucor {

class SinkDevice final : public QIODevice {
public:
    explicit SinkDevice(ByteSink& sink) : m_sink(sink) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    QString failure; // why the last write failed; empty while none did

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        try {
            m_sink.put(data, qsizetype(size));
        } catch (const Error& e) {
            failure = e.message();
            return -1;
        }
        return size;
    }

private:
    ByteSink& m_sink;
};

} // namespace pellucor
