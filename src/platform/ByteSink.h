#pragma once

// Where an encoder's bytes go, mostly in file order: a byte array, or a file written while the
// picture is encoded, so that a large file never needs a file-sized array of its own.

#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace pellucor {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Throws Error when the bytes cannot be kept (memory, disk).
    virtual void put(const char* data, qsizetype size) = 0;
    void put(const QByteArray& bytes) { put(bytes.constData(), bytes.size()); }
    // Writes over bytes put earlier (an offset patched into a header once the rest is known).
    virtual void putAt(qint64 offset, const char* data, qsizetype size) = 0;
    // The whole output will be about this long: room can be made once.
    virtual void expect(qint64 /*total*/) {}
};

class ByteArraySink final : public ByteSink {
public:
    void put(const char* data, qsizetype size) override;
    void putAt(qint64 offset, const char* data, qsizetype size) override;
    void expect(qint64 total) override;
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

// Gathers an encoder's small pieces (rows, packets) into blocks handed on whole: a block is still
// in the cache when it is copied out, and a file is written in few calls.
class BlockWriter {
public:
    explicit BlockWriter(ByteSink& sink, qsizetype blockSize = 512 * 1024);
    // Room for up to `size` bytes, valid until the next call; commit() tells how many were used.
    uchar* room(qsizetype size);
    void commit(qsizetype used) { m_used += used; }
    void put(const void* data, qsizetype size);
    // Hands on what is left; without it the last block is dropped (an encoder that failed).
    void finish();

private:
    ByteSink& m_sink;
    std::unique_ptr<uchar[]> m_block;
    qsizetype m_capacity;
    qsizetype m_used = 0;
};

} // namespace pellucor
