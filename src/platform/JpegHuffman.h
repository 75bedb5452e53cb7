#pragma once

// Huffman tables of a JPEG file (a DHT table: counts of codes per length and the symbols) for
// decoding and encoding one 8 × 8 block of a sequential scan.

#include "platform/JpegBitStream.h"

#include <array>
#include <cstdint>

namespace pellucor::codec::jpeg {

// Natural (row-major) index of the k-th coefficient in zig-zag order.
inline constexpr std::array<std::uint8_t, 64> kZigZag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// A table as the DHT segment states it.
struct HuffmanSpec {
    std::array<std::uint8_t, 17> counts{}; // counts[l]: codes of length l (1..16)
    std::array<std::uint8_t, 256> symbols{};
    int symbolCount = 0;
    bool defined = false;
};

class HuffmanDecoder {
public:
    // False when the counts do not make a prefix code.
    bool build(const HuffmanSpec& spec);
    // The next symbol, or -1 when the bits match no code.
    int decode(BitCursor& in) const {
        const std::uint64_t w = in.window();
        const std::uint16_t e = m_fast[w >> (64 - kFastBits)];
        if (e != 0) {
            in.skip(e >> 8);
            return e & 0xFF;
        }
        return decodeSlow(in, w);
    }

private:
    static constexpr int kFastBits = 9;
    int decodeSlow(BitCursor& in, std::uint64_t w) const;
    std::array<std::uint16_t, 1 << kFastBits> m_fast{}; // length << 8 | symbol; 0: longer code
    std::array<std::int32_t, 18> m_maxCode{};
    std::array<std::int32_t, 17> m_offset{}; // symbol index minus first code, per length
    std::array<std::uint8_t, 256> m_symbols{};
};

class HuffmanEncoder {
public:
    bool build(const HuffmanSpec& spec);
    bool has(int symbol) const { return m_length[size_t(symbol)] != 0; }
    void put(StuffingBitWriter& out, int symbol) const {
        out.put(m_code[size_t(symbol)], m_length[size_t(symbol)]);
    }

private:
    std::array<std::uint16_t, 256> m_code{};
    std::array<std::uint8_t, 256> m_length{};
};

// Reads one block. The DC difference is added to predictor, which then holds the block's DC.
// With coefficients (natural order, zeroed here) the values are kept; without, only skipped.
// False when the data matches no code or runs past the block.
bool decodeBlock(BitCursor& in, const HuffmanDecoder& dc, const HuffmanDecoder& ac, int& predictor,
                 std::int16_t* coefficients);

// Writes one block (natural order) against predictor, which then holds the block's DC. False,
// with the writer's state undefined, when a table lacks a code the block needs.
bool encodeBlock(StuffingBitWriter& out, const HuffmanEncoder& dc, const HuffmanEncoder& ac, int& predictor,
                 const std::int16_t* coefficients);

} // namespace pellucor::codec::jpeg
