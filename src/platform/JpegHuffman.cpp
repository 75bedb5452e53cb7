/*
 * Turns the code counts of a Huffman table into lookup tables and uses them to read or write one 8
 * × 8 block at a time. Decoder and encoder build from the same canonical walk over the codes, so
 * both agree on each code. decodeBlock and encodeBlock mirror each other: the caller owns the DC
 * predictor, passes it from block to block and resets it where a scan restarts.
 */
#include "platform/JpegHuffman.h"

#include <cstdlib>
#include <cstring>

namespace pellucor::codec::jpeg {

namespace {

// Canonical codes in the order the symbols are listed: shorter codes first, consecutive values
// within a length. Calls use(symbol index, code, length); false when the counts overflow.
template <typename Use> bool walkCodes(const HuffmanSpec& spec, Use use) {
    int total = 0;
    for (int l = 1; l <= 16; ++l)
        total += spec.counts[size_t(l)];
    if (!spec.defined || total == 0 || total > 256 || total > spec.symbolCount) return false;
    std::uint32_t code = 0;
    int index = 0;
    for (int l = 1; l <= 16; ++l) {
        for (int i = 0; i < spec.counts[size_t(l)]; ++i) {
            // A code that no longer fits in l bits means the counts claim more codes than a prefix
            // code has room for: three codes of length 1 fail at the third, code 2.
            if (code >= (1u << l)) return false;
            use(index++, code++, l);
        }
        code <<= 1;
    }
    return true;
}

// The upper half of the range stands for itself, the lower half for negatives: with size 3, 5
// stays 5 and 2 becomes 2 - 8 + 1 = -5. Size must be at least 1.
inline int extend(std::uint32_t v, int size) {
    return v < (1u << (size - 1)) ? int(v) - (1 << size) + 1 : int(v);
}

// Number of bits in the magnitude, 3 for 5 and for -5; zero is split off because __builtin_clz(0)
// is undefined.
inline int category(int v) {
    const unsigned magnitude = unsigned(std::abs(v));
    return magnitude == 0 ? 0 : 32 - __builtin_clz(magnitude);
}

} // namespace

bool HuffmanDecoder::build(const HuffmanSpec& spec) {
    m_fast.fill(0);
    m_maxCode.fill(-1);
    m_offset.fill(0);
    m_symbols = spec.symbols;
    std::array<bool, 17> seen{};
    return walkCodes(spec, [&](int index, std::uint32_t code, int length) {
        if (!seen[size_t(length)]) {
            seen[size_t(length)] = true;
            m_offset[size_t(length)] = index - int(code);
        }
        m_maxCode[size_t(length)] = int(code);
        if (length <= kFastBits) {
            // A code of 7 bits fills 4 of the 512 entries, one for each value of the 2 bits after
            // it, so one lookup finds it.
            const int spread = kFastBits - length;
            const std::uint32_t first = code << spread;
            for (std::uint32_t k = 0; k < (1u << spread); ++k)
                m_fast[first + k] = std::uint16_t(length << 8 | spec.symbols[size_t(index)]);
        }
    });
}

int HuffmanDecoder::decodeSlow(BitCursor& in, std::uint64_t w) const {
    // Codes of up to 9 bits would have hit the fast table, so the search starts at 10 and takes
    // the first length whose largest code is not below the bits read.
    for (int l = kFastBits + 1; l <= 16; ++l) {
        const auto code = std::int32_t(w >> (64 - l));
        if (code <= m_maxCode[size_t(l)]) {
            const int index = m_offset[size_t(l)] + code;
            if (index < 0 || index > 255) return -1;
            in.skip(l);
            return m_symbols[size_t(index)];
        }
    }
    return -1;
}

bool HuffmanEncoder::build(const HuffmanSpec& spec) {
    m_code.fill(0);
    m_length.fill(0);
    return walkCodes(spec, [&](int index, std::uint32_t code, int length) {
        const std::uint8_t symbol = spec.symbols[size_t(index)];
        if (m_length[symbol] == 0) { // a symbol listed twice keeps its first code
            m_code[symbol] = std::uint16_t(code);
            m_length[symbol] = std::uint8_t(length);
        }
    });
}

bool decodeBlock(BitCursor& in, const HuffmanDecoder& dc, const HuffmanDecoder& ac, int& predictor,
                 std::int16_t* coefficients) {
    const int s = dc.decode(in);
    if (s < 0 || s > 11) return false;
    if (s) predictor += extend(in.take(s), s);
    if (predictor < -32768 || predictor > 32767) return false;
    if (coefficients) {
        std::memset(coefficients, 0, 64 * sizeof(std::int16_t));
        coefficients[0] = std::int16_t(predictor);
    }
    for (int k = 1; k < 64;) {
        const int rs = ac.decode(in);
        if (rs < 0) return false;
        const int run = rs >> 4, size = rs & 15;
        if (size == 0) {
            if (run != 15) break; // end of block
            k += 16;
            continue;
        }
        k += run;
        if (k > 63) return false;
        const std::uint32_t bits = in.take(size);
        if (coefficients) coefficients[kZigZag[size_t(k)]] = std::int16_t(extend(bits, size));
        ++k;
    }
    return true;
}

bool encodeBlock(StuffingBitWriter& out, const HuffmanEncoder& dc, const HuffmanEncoder& ac, int& predictor,
                 const std::int16_t* coefficients) {
    const int diff = coefficients[0] - predictor;
    predictor = coefficients[0];
    const int s = category(diff);
    if (!dc.has(s)) return false;
    dc.put(out, s);
    // Negatives are sent as the low s bits of diff - 1: -5 has size 3, and -6 ends in 010, which
    // extend() turns back into -5.
    if (s) out.put(std::uint32_t(diff < 0 ? diff - 1 : diff) & ((1u << s) - 1), s);
    int run = 0;
    for (int k = 1; k < 64; ++k) {
        const int v = coefficients[kZigZag[size_t(k)]];
        if (v == 0) {
            ++run;
            continue;
        }
        while (run > 15) {
            if (!ac.has(0xF0)) return false;
            ac.put(out, 0xF0);
            run -= 16;
        }
        const int size = category(v);
        const int symbol = run << 4 | size;
        if (!ac.has(symbol)) return false;
        ac.put(out, symbol);
        out.put(std::uint32_t(v < 0 ? v - 1 : v) & ((1u << size) - 1), size);
        run = 0;
    }
    // A block whose last coefficient is not zero ends at index 63 by itself and gets no
    // end-of-block code.
    if (run > 0) {
        if (!ac.has(0x00)) return false;
        ac.put(out, 0x00);
    }
    return true;
}

} // namespace pellucor::codec::jpeg
