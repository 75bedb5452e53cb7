#pragma once

// Bit-level access to JPEG entropy-coded data. The reader works on data whose stuffed zero bytes
// were taken out (see JpegStamp), so a bit position is a plain offset; the writer puts the
// stuffing back as it emits bytes.

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace pellucor::codec::jpeg {

// Reads from a buffer that has at least 8 readable bytes past any position it is asked about
// (the caller pads the buffer with zeros).
class BitCursor {
public:
    BitCursor(const std::uint8_t* data, std::uint64_t position) : m_data(data), m_position(position) {}

    // The next bits at the top of a 64-bit word; at least 57 of them are valid.
    std::uint64_t window() const {
        std::uint64_t w;
        std::memcpy(&w, m_data + (m_position >> 3), 8);
        return __builtin_bswap64(w) << (m_position & 7);
    }
    std::uint32_t take(int count) { // count 1..32
        const std::uint32_t v = static_cast<std::uint32_t>(window() >> (64 - count));
        m_position += static_cast<std::uint64_t>(count);
        return v;
    }
    void skip(int count) { m_position += static_cast<std::uint64_t>(count); }
    std::uint64_t position() const { return m_position; }

private:
    const std::uint8_t* m_data;
    std::uint64_t m_position;
};

// Collects bits most significant first and appends whole bytes to out, a zero after every 0xFF.
// Bytes reach out in batches: out holds them all after padToByte(), appendRaw() or the end.
class StuffingBitWriter {
public:
    explicit StuffingBitWriter(QByteArray& out) : m_out(out) {}
    ~StuffingBitWriter() { flush(); }
    StuffingBitWriter(const StuffingBitWriter&) = delete;
    StuffingBitWriter& operator=(const StuffingBitWriter&) = delete;

    void put(std::uint32_t bits, int count) { // count 0..32; bits above count must be zero
        if (count == 0) return;
        m_acc |= static_cast<std::uint64_t>(bits) << (64 - m_count - count);
        m_count += count;
        if (m_count >= 32) emitWord();
    }
    // Bits [from, to) of an unstuffed buffer (padded as BitCursor needs), as they are.
    void copy(const std::uint8_t* data, std::uint64_t from, std::uint64_t to) {
        BitCursor in(data, from);
        while (to - in.position() >= 32)
            put(in.take(32), 32);
        const int rest = static_cast<int>(to - in.position());
        if (rest > 0) put(in.take(rest), rest);
    }
    // Ends the byte with one-bits, as the standard pads before a marker and at the end of a scan.
    void padToByte() {
        const int fill = (8 - (m_count & 7)) & 7;
        if (fill) put((1u << fill) - 1, fill);
        while (m_count >= 8)
            emitByte();
        flush();
    }
    // Raw bytes (a marker, or stuffed data copied whole) at a byte boundary.
    void appendRaw(const char* data, qsizetype size) {
        padToByte();
        m_out.append(data, size);
    }
    bool aligned() const { return m_count == 0; }

private:
    void flush() {
        if (m_fill) m_out.append(m_buffer, m_fill);
        m_fill = 0;
    }
    void pushByte(char b) {
        if (m_fill == kBuffer) flush();
        m_buffer[m_fill++] = b;
    }
    void emitByte() {
        const char b = static_cast<char>(m_acc >> 56);
        pushByte(b);
        if (b == char(0xFF)) pushByte('\0');
        m_acc <<= 8;
        m_count -= 8;
    }
    void emitWord() {
        const std::uint32_t word = static_cast<std::uint32_t>(m_acc >> 32);
        // No 0xFF byte among the four: appended at once.
        if (!hasFF(word)) {
            if (m_fill > kBuffer - 4) flush();
            m_buffer[m_fill] = char(word >> 24);
            m_buffer[m_fill + 1] = char(word >> 16);
            m_buffer[m_fill + 2] = char(word >> 8);
            m_buffer[m_fill + 3] = char(word);
            m_fill += 4;
            m_acc <<= 32;
            m_count -= 32;
            return;
        }
        for (int i = 0; i < 4; ++i)
            emitByte();
    }
    static bool hasFF(std::uint32_t w) {
        const std::uint32_t inverted = ~w; // an 0xFF byte becomes a zero byte
        return ((inverted - 0x01010101u) & ~inverted & 0x80808080u) != 0;
    }

    static constexpr int kBuffer = 4096;
    QByteArray& m_out;
    std::uint64_t m_acc = 0;
    int m_count = 0;
    char m_buffer[kBuffer];
    int m_fill = 0;
};

} // namespace pellucor::codec::jpeg
