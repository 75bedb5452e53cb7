/*
 * Keeps encoder output in a growing byte array and gathers small writes into blocks. A BlockWriter
 * caller asks room() for space, fills it and commits what it used; a block goes to the sink when
 * the next piece does not fit, or at finish().
 */
#include "platform/ByteSink.h"

#include "platform/Error.h"

#include <cstring>
#include <limits>

namespace pellucor {

void ByteArraySink::put(const char* data, qsizetype size) {
    const qsizetype before = m_bytes.size();
    m_bytes.resize(before + size);
    if (m_bytes.size() != before + size) throw Error(QStringLiteral("not enough memory for the file"));
    std::memcpy(m_bytes.data() + before, data, size_t(size));
}

void ByteArraySink::putAt(qint64 offset, const char* data, qsizetype size) {
    if (offset < 0 || offset + size > m_bytes.size())
        throw Error(QStringLiteral("a write beyond the file's end"));
    std::memcpy(m_bytes.data() + offset, data, size_t(size));
}

void ByteArraySink::expect(qint64 total) {
    // Only capacity is reserved; the size stays as it was, so putAt still reaches only bytes
    // already put.
    if (total > 0 && total < std::numeric_limits<qsizetype>::max()) m_bytes.reserve(qsizetype(total));
}

BlockWriter::BlockWriter(ByteSink& sink, qsizetype blockSize)
    : m_sink(sink), m_block(new uchar[size_t(blockSize)]), m_capacity(blockSize) {}

uchar* BlockWriter::room(qsizetype size) {
    // A piece is never split across blocks. Pending bytes go out before the block is replaced by a
    // larger one, since the replacement does not copy them.
    if (m_used + size > m_capacity) {
        m_sink.put(reinterpret_cast<const char*>(m_block.get()), m_used);
        m_used = 0;
        if (size > m_capacity) {
            m_block.reset(new uchar[size_t(size)]);
            m_capacity = size;
        }
    }
    return m_block.get() + m_used;
}

void BlockWriter::put(const void* data, qsizetype size) {
    if (size <= 0) return;
    std::memcpy(room(size), data, size_t(size));
    commit(size);
}

void BlockWriter::finish() {
    if (m_used > 0) m_sink.put(reinterpret_cast<const char*>(m_block.get()), m_used);
    m_used = 0;
}

} // namespace pellucor
