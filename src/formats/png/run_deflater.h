// SPDX-License-Identifier: MIT
#pragma once
// Deflate with run-length matching only: a byte repeated three or more
// times after itself becomes a match at distance 1, every other byte a
// literal, and each block takes the smallest of its own Huffman codes,
// the fixed ones and storing. The matches are zlib's run-length strategy's,
// made in one pass with a 64-bit bit buffer: filtered picture rows come out
// the size zlib makes them, in a fraction of its time (most of a PNG
// encode's was zlib's per-symbol work: bench/png.sh).
//
// A call's bytes are one piece of a raw deflate stream that starts and ends
// on a byte boundary and never looks back past its own start, so pieces
// deflated apart (on several threads) laid end to end make one stream.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace strview::png {

class RunDeflater {
public:
    // The literal and length symbols (0-255 bytes, 256 a block's end,
    // 257-285 runs), and the symbols of the code that codes a block's code.
    static constexpr unsigned kLitLenSymbols = 286;
    static constexpr unsigned kCodeLengthSymbols = 19;

    RunDeflater();

    // Appends `n` bytes from `data`, deflated, to `out`. `last`: the piece
    // that ends the stream (its last block is marked so); any other ends
    // with an empty stored block, as a full flush does.
    void deflate(const std::uint8_t* data, std::size_t n, bool last, std::vector<std::uint8_t>& out);

    // The most bytes deflate() can append for `n` bytes.
    static std::size_t bound(std::size_t n);

private:
    // A block's own code, and what its header says of it: the code lengths
    // in one sequence (the literal and length code's, then the distance
    // code's), its repeats and zeros shortened, and the lengths of the code
    // that sequence is coded in.
    struct DynamicCode {
        static constexpr unsigned kDistances = 2;
        explicit DynamicCode(const std::uint32_t (&counts)[kLitLenSymbols]);
        std::uint64_t headerBits() const;  // after the block's first three

        std::uint8_t lengths[kLitLenSymbols];
        unsigned litLens = 0;  // of those written: up to the last used
        struct Repeat {
            std::uint8_t symbol;  // of the code-length code
            std::uint8_t extra;   // the value of its extra bits
        };
        Repeat repeats[kLitLenSymbols + kDistances];
        unsigned repeatCount = 0;
        std::uint8_t codeLengthLengths[kCodeLengthSymbols];
        unsigned codeLengthsWritten = 0;
    };

    void addLiterals(const std::uint8_t* bytes, std::size_t n);
    std::size_t addRun(const std::uint8_t* data, std::size_t i, std::size_t n);
    void writeBlock(const std::uint8_t* data, std::size_t begin, std::size_t end, bool final);
    void writeHeader(const DynamicCode& code);
    void writeSymbols(const std::uint8_t* lengths, const std::uint16_t* codes, unsigned distanceLength);
    void writeStored(const std::uint8_t* data, std::size_t begin, std::size_t end, bool final);
    void writeBits(std::uint32_t value, unsigned count)
    {
        bits_ |= static_cast<std::uint64_t>(value) << bitCount_;
        bitCount_ += count;
        if (bitCount_ >= 32) {
            for (int b = 0; b < 4; ++b)
                *next_++ = static_cast<std::uint8_t>(bits_ >> (8 * b));
            bits_ >>= 32;
            bitCount_ -= 32;
        }
    }
    void alignToByte();

    // A block's symbols: a literal byte (0-255), or a run of 3 to 258
    // bytes as 256 + its length less 3.
    std::vector<std::uint16_t> symbols_;
    std::size_t symbolCount_ = 0;
    std::uint32_t litLenCounts_[kLitLenSymbols] = {};

    // The output, written through a 64-bit buffer of bits not yet stored.
    std::uint8_t* next_ = nullptr;
    std::uint8_t* limit_ = nullptr;  // the end of the room made for it
    std::uint64_t bits_ = 0;
    unsigned bitCount_ = 0;
};

}  // namespace strview::png
