// SPDX-License-Identifier: MIT
#include "formats/png/run_deflater.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace strview::png {

namespace {

constexpr std::size_t kShortestRun = 3;
constexpr std::size_t kLongestRun = 258;
constexpr unsigned kEndOfBlock = 256;
constexpr unsigned kLitLenSymbols = RunDeflater::kLitLenSymbols;
constexpr unsigned kCodeLengthSymbols = RunDeflater::kCodeLengthSymbols;
constexpr unsigned kLongestCode = 15;
constexpr unsigned kLongestCodeLengthCode = 7;
// A block ends after this many symbols, as zlib's do at its memory level 9:
// a code fitted to a stretch of rows, not to the whole picture.
constexpr std::size_t kBlockSymbols = 32767;
constexpr std::size_t kStoredMost = 65535;

// The length symbols 257 to 285: the shortest run each stands for, and
// the extra bits after it that say how much longer.
constexpr unsigned kRunBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kExtraBitsOf[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// Each run of 3 to 258 bytes: its length symbol, its extra bits and their value.
struct RunCode {
    std::uint16_t symbol;
    std::uint8_t extraBits;
    std::uint8_t extra;
};

constexpr std::array<RunCode, kLongestRun - kShortestRun + 1> makeRunCodes()
{
    std::array<RunCode, kLongestRun - kShortestRun + 1> codes{};
    for (unsigned c = 0; c < 29; ++c) {
        // 284's range would reach 258, which has a symbol of its own (285).
        const unsigned end = std::min(kRunBase[c] + (1u << kExtraBitsOf[c]), c == 28 ? 259u : 258u);
        for (unsigned length = kRunBase[c]; length < end; ++length)
            codes[length - kShortestRun] = {static_cast<std::uint16_t>(257 + c), kExtraBitsOf[c],
                                            static_cast<std::uint8_t>(length - kRunBase[c])};
    }
    return codes;
}
constexpr auto kRunCodes = makeRunCodes();

// The order the code-length code's own lengths are written in.
constexpr std::uint8_t kCodeLengthOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

// Code lengths of a minimum-redundancy code for the `n` weights in `a`,
// sorted from the lightest, in place: Moffat and Katajainen's three passes over one array
// (parents, then the inner nodes' depths, then the leaves').
void minimumRedundancy(std::uint32_t* a, std::size_t n)
{
    if (n == 1) {
        a[0] = 1;
        return;
    }
    a[0] += a[1];
    std::size_t root = 0;
    std::size_t leaf = 2;
    for (std::size_t next = 1; next + 1 < n; ++next) {
        if (leaf >= n || a[root] < a[leaf]) {
            a[next] = a[root];
            a[root++] = static_cast<std::uint32_t>(next);
        } else {
            a[next] = a[leaf++];
        }
        if (leaf >= n || (root < next && a[root] < a[leaf])) {
            a[next] += a[root];
            a[root++] = static_cast<std::uint32_t>(next);
        } else {
            a[next] += a[leaf++];
        }
    }
    a[n - 2] = 0;
    for (std::size_t next = n - 2; next-- > 0;)
        a[next] = a[a[next]] + 1;
    std::size_t available = 1;
    std::size_t used = 0;
    std::uint32_t depth = 0;
    std::ptrdiff_t inner = static_cast<std::ptrdiff_t>(n) - 2;
    std::ptrdiff_t next = static_cast<std::ptrdiff_t>(n) - 1;
    while (available > 0) {
        while (inner >= 0 && a[inner] == depth) {
            ++used;
            --inner;
        }
        while (available > used) {
            a[next--] = depth;
            --available;
        }
        available = 2 * used;
        ++depth;
        used = 0;
    }
}

// The lengths of a Huffman code for `counts`, none longer than `longest`:
// the code lengths of the optimal code, the deepest leaves lifted and longer
// codes split until the lengths fit (the lightest symbols taking the longest
// codes). Always two codes at least, as inflaters want: a lone symbol gets a
// partner of length 1 too.
template <std::size_t N>
void huffmanLengths(const std::uint32_t (&counts)[N], unsigned longest, std::uint8_t (&lengths)[N])
{
    std::array<std::uint16_t, N> order;
    std::size_t used = 0;
    for (std::size_t s = 0; s < N; ++s) {
        lengths[s] = 0;
        if (counts[s] != 0)
            order[used++] = static_cast<std::uint16_t>(s);
    }
    if (used < 2) {
        const std::size_t one = used == 1 ? order[0] : 0;
        lengths[one] = 1;
        lengths[one == 0 ? 1 : 0] = 1;
        return;
    }
    // Lightest first, ties in the symbols' order (std::sort needs no buffer
    // of its own, as std::stable_sort would).
    std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(used),
              [&](std::uint16_t a, std::uint16_t b) { return counts[a] != counts[b] ? counts[a] < counts[b] : a < b; });
    std::array<std::uint32_t, N> depths;
    for (std::size_t i = 0; i < used; ++i)
        depths[i] = counts[order[i]];
    minimumRedundancy(depths.data(), used);

    // Codes of each length; those over `longest` become `longest`, and then
    // while the lengths ask for more codes than there are (Kraft's sum over
    // one), one code of `longest` goes and a shorter one splits in two.
    std::array<std::uint32_t, N + 1> ofLength{};
    for (std::size_t i = 0; i < used; ++i)
        ++ofLength[std::min<std::uint32_t>(depths[i], longest)];
    std::uint64_t kraft = 0;
    for (unsigned length = 1; length <= longest; ++length)
        kraft += static_cast<std::uint64_t>(ofLength[length]) << (longest - length);
    while (kraft > (std::uint64_t{1} << longest)) {
        --ofLength[longest];
        for (unsigned length = longest - 1; length > 0; --length) {
            if (ofLength[length] != 0) {
                --ofLength[length];
                ofLength[length + 1] += 2;
                break;
            }
        }
        --kraft;
    }
    std::size_t i = 0;
    for (unsigned length = longest; length > 0; --length)
        for (std::uint32_t k = 0; k < ofLength[length]; ++k)
            lengths[order[i++]] = static_cast<std::uint8_t>(length);
}

// The canonical codes of `lengths`, bit-reversed: deflate writes a code's
// first bit first, into the low bits of each byte.
template <std::size_t N>
void canonicalCodes(const std::uint8_t (&lengths)[N], std::uint16_t (&codes)[N])
{
    unsigned ofLength[kLongestCode + 1] = {};
    for (const std::uint8_t length : lengths)
        ++ofLength[length];
    ofLength[0] = 0;
    unsigned next[kLongestCode + 1] = {};
    unsigned code = 0;
    for (unsigned length = 1; length <= kLongestCode; ++length) {
        code = (code + ofLength[length - 1]) << 1;
        next[length] = code;
    }
    for (std::size_t s = 0; s < N; ++s) {
        const unsigned length = lengths[s];
        if (length == 0) {
            codes[s] = 0;
            continue;
        }
        unsigned c = next[length]++;
        unsigned reversed = 0;
        for (unsigned b = 0; b < length; ++b, c >>= 1)
            reversed = reversed << 1 | (c & 1);
        codes[s] = static_cast<std::uint16_t>(reversed);
    }
}

void storeLittle64(std::uint8_t* at, std::uint64_t value)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &value, sizeof value);
    } else {
        for (unsigned b = 0; b < 8; ++b)
            at[b] = static_cast<std::uint8_t>(value >> (8 * b));
    }
}

// The extra bits after a symbol of the code-length code: 16 repeats the
// length before 3-6 times, 17 and 18 stand for 3-10 and 11-138 zeros.
constexpr unsigned repeatExtraBits(unsigned symbol)
{
    return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0;
}

struct FixedCode {
    std::uint8_t lengths[kLitLenSymbols + 2];
    std::uint16_t codes[kLitLenSymbols + 2];
};

// The fixed code, all 288 symbols of it (the two no block uses among them
// take their places in the canonical order).
const FixedCode& fixedCode()
{
    static const FixedCode code = [] {
        FixedCode fixed;
        for (unsigned s = 0; s < std::size(fixed.lengths); ++s)
            fixed.lengths[s] = static_cast<std::uint8_t>(s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8);
        canonicalCodes(fixed.lengths, fixed.codes);
        return fixed;
    }();
    return code;
}

// Where runs can start among the kRunStartsLooked bytes at `at`: bit k set
// where byte k and the two after it are the byte before it. Reads from
// at[-1] to at[kRunStartsRead - 1]. Sixteen at once in vector registers;
// elsewhere one.
#if defined(__SSE2__)
constexpr std::size_t kRunStartsLooked = 16;
unsigned runStarts(const std::uint8_t* at)
{
    const auto load = [](const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i before = load(at - 1);
    const __m128i same =
        _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(load(at), before), _mm_cmpeq_epi8(load(at + 1), before)),
                      _mm_cmpeq_epi8(load(at + 2), before));
    return static_cast<unsigned>(_mm_movemask_epi8(same));
}
#else
constexpr std::size_t kRunStartsLooked = 1;
unsigned runStarts(const std::uint8_t* at)
{
    return at[0] == at[-1] && at[1] == at[-1] && at[2] == at[-1];
}
#endif
constexpr std::size_t kRunStartsRead = kRunStartsLooked + 2;

// The first byte after `i` that isn't `value`, looking no further than `end`.
std::size_t runEnd(const std::uint8_t* data, std::size_t i, std::size_t end, std::uint8_t value)
{
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t eight = 0x0101010101010101u * value;
        for (; i + 8 <= end; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, sizeof word);
            if (const std::uint64_t differ = word ^ eight; differ != 0)
                return i + static_cast<std::size_t>(std::countr_zero(differ)) / 8;
        }
    }
    while (i < end && data[i] == value)
        ++i;
    return i;
}

}  // namespace

RunDeflater::DynamicCode::DynamicCode(const std::uint32_t (&counts)[kLitLenSymbols])
{
    huffmanLengths(counts, kLongestCode, lengths);
    litLens = kLitLenSymbols;
    while (litLens > 257 && lengths[litLens - 1] == 0)
        --litLens;
    // The lengths as the header gives them: the literal and length code's,
    // then the distance code's (two codes of one bit: a run's distance is
    // always 1, the first), in one sequence, its repeats and zeros shortened.
    std::uint8_t sequence[kLitLenSymbols + kDistances];
    std::copy_n(lengths, litLens, sequence);
    sequence[litLens] = sequence[litLens + 1] = 1;
    const unsigned lengthCount = litLens + kDistances;
    std::uint32_t codeLengthCounts[kCodeLengthSymbols] = {};
    const auto add = [&](unsigned symbol, unsigned extra) {
        repeats[repeatCount++] = {static_cast<std::uint8_t>(symbol), static_cast<std::uint8_t>(extra)};
        ++codeLengthCounts[symbol];
    };
    for (unsigned i = 0; i < lengthCount;) {
        const std::uint8_t length = sequence[i];
        unsigned same = 1;
        while (i + same < lengthCount && sequence[i + same] == length)
            ++same;
        i += same;
        if (length == 0) {
            for (; same >= 11; same -= std::min(same, 138u))
                add(18, std::min(same, 138u) - 11);
            if (same >= 3) {
                add(17, same - 3);
                same = 0;
            }
        } else {
            add(length, 0);
            --same;
            for (; same >= 3; same -= std::min(same, 6u))
                add(16, std::min(same, 6u) - 3);
        }
        for (; same > 0; --same)
            add(length, 0);
    }
    // That sequence in a code of its own, whose lengths are written first,
    // in kCodeLengthOrder, the zeros at the end left out.
    huffmanLengths(codeLengthCounts, kLongestCodeLengthCode, codeLengthLengths);
    codeLengthsWritten = kCodeLengthSymbols;
    while (codeLengthsWritten > 4 && codeLengthLengths[kCodeLengthOrder[codeLengthsWritten - 1]] == 0)
        --codeLengthsWritten;
}

std::uint64_t RunDeflater::DynamicCode::headerBits() const
{
    std::uint64_t bits = 5 + 5 + 4 + 3 * codeLengthsWritten;
    for (unsigned r = 0; r < repeatCount; ++r)
        bits += codeLengthLengths[repeats[r].symbol] + repeatExtraBits(repeats[r].symbol);
    return bits;
}

RunDeflater::RunDeflater()
    : symbols_(kBlockSymbols + kRunStartsLooked + 1)
{
}

void RunDeflater::addLiterals(const std::uint8_t* bytes, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k) {
        symbols_[symbolCount_++] = bytes[k];
        ++litLenCounts_[bytes[k]];
    }
}

std::size_t RunDeflater::addRun(const std::uint8_t* data, std::size_t i, std::size_t n)
{
    const std::size_t end = runEnd(data, i + kShortestRun, std::min(n, i + kLongestRun), data[i - 1]);
    const std::size_t length = end - i;
    symbols_[symbolCount_++] = static_cast<std::uint16_t>(256 + length - kShortestRun);
    ++litLenCounts_[kRunCodes[length - kShortestRun].symbol];
    return end;
}

std::size_t RunDeflater::bound(std::size_t n)
{
    // Each block at most stored: 5 bytes a stored block of 65,535 bytes or
    // fewer, and one for the bits before it; and the empty stored block
    // after the piece.
    const std::size_t blocks = n / kBlockSymbols + 1;
    // And room for the 8-byte stores of bits past the last whole byte.
    return n + 6 * (blocks + n / kStoredMost + 1) + 16 + 8;
}

void RunDeflater::deflate(const std::uint8_t* data, std::size_t n, bool last, std::vector<std::uint8_t>& out)
{
    const std::size_t start = out.size();
    out.resize(start + bound(n));
    next_ = out.data() + start;
    limit_ = out.data() + out.size();
    bits_ = 0;
    bitCount_ = 0;

    std::size_t begin = 0;  // of the block's bytes
    std::size_t i = 0;
    symbolCount_ = 0;
    std::fill(std::begin(litLenCounts_), std::end(litLenCounts_), 0);
    while (i < n) {
        // zlib's run-length matching: a run starts where the byte before
        // and the next three are the same. Places are looked at
        // kRunStartsLooked at once where the bytes go on far enough, one at
        // a time near the ends.
        if (i > 0 && i + kRunStartsRead <= n) {
            const unsigned starts = runStarts(data + i);
            const std::size_t literals = starts == 0 ? kRunStartsLooked : std::countr_zero(starts);
            addLiterals(data + i, literals);
            i += literals;
            if (starts != 0)
                i = addRun(data, i, n);
        } else if (i > 0 && n - i >= kShortestRun && data[i] == data[i - 1] && data[i + 1] == data[i - 1] &&
                   data[i + 2] == data[i - 1]) {
            i = addRun(data, i, n);
        } else {
            addLiterals(data + i, 1);
            ++i;
        }
        if (symbolCount_ >= kBlockSymbols) {
            writeBlock(data, begin, i, false);
            begin = i;
            symbolCount_ = 0;
            std::fill(std::begin(litLenCounts_), std::end(litLenCounts_), 0);
        }
    }
    // (The stream's last block may be empty: the end-of-block code alone.)
    if (symbolCount_ != 0 || last)
        writeBlock(data, begin, n, last);
    if (!last) {
        // An empty stored block: the piece ends on a byte boundary.
        writeBits(0, 3);
        alignToByte();
        constexpr std::uint8_t kEmptyLengths[4] = {0x00, 0x00, 0xFF, 0xFF};
        next_ = std::copy_n(kEmptyLengths, 4, next_);
    } else {
        alignToByte();
    }
    out.resize(static_cast<std::size_t>(next_ - out.data()));
}

void RunDeflater::alignToByte()
{
    for (; bitCount_ > 0; bitCount_ = bitCount_ > 8 ? bitCount_ - 8 : 0) {
        *next_++ = static_cast<std::uint8_t>(bits_);
        bits_ >>= 8;
    }
    bits_ = 0;
}

void RunDeflater::writeBlock(const std::uint8_t* data, std::size_t begin, std::size_t end, bool final)
{
    litLenCounts_[kEndOfBlock] = 1;
    // Bits every code spends alike: the runs' extra bits; and each run's
    // distance, one bit in a block's own code, five in the fixed one.
    std::uint64_t runs = 0;
    std::uint64_t extraBits = 0;
    for (unsigned c = 0; c < 29; ++c) {
        runs += litLenCounts_[257 + c];
        extraBits += static_cast<std::uint64_t>(litLenCounts_[257 + c]) * kExtraBitsOf[c];
    }
    const DynamicCode dynamic(litLenCounts_);
    const FixedCode& fixed = fixedCode();
    std::uint64_t dynamicBits = 3 + dynamic.headerBits() + extraBits + runs;
    std::uint64_t fixedBits = 3 + extraBits + 5 * runs;
    for (unsigned s = 0; s < kLitLenSymbols; ++s) {
        dynamicBits += static_cast<std::uint64_t>(litLenCounts_[s]) * dynamic.lengths[s];
        fixedBits += static_cast<std::uint64_t>(litLenCounts_[s]) * fixed.lengths[s];
    }
    // Stored: each piece of 65,535 bytes or fewer after its three bits, on
    // a byte boundary, with its length twice.
    const std::size_t bytes = end - begin;
    const std::size_t pieces = std::max<std::size_t>(1, (bytes + kStoredMost - 1) / kStoredMost);
    const std::uint64_t storedBits =
        (8 - (bitCount_ + 3) % 8) % 8 + 3 + (pieces - 1) * 8 + pieces * 32 + 8 * static_cast<std::uint64_t>(bytes);

    // The room deflate() made holds any block stored; checked all the same,
    // as the 8-byte stores don't look.
    const std::uint64_t bits = std::min({storedBits, fixedBits, dynamicBits});
    if ((bitCount_ + bits) / 8 + 16 > static_cast<std::uint64_t>(limit_ - next_))
        throw std::logic_error("a deflate block is larger than the room made for it");
    if (storedBits < dynamicBits && storedBits < fixedBits) {
        writeStored(data, begin, end, final);
    } else if (fixedBits <= dynamicBits) {
        writeBits(final, 1);
        writeBits(1, 2);
        writeSymbols(fixed.lengths, fixed.codes, 5);
    } else {
        writeBits(final, 1);
        writeBits(2, 2);
        writeHeader(dynamic);
        std::uint16_t codes[kLitLenSymbols];
        canonicalCodes(dynamic.lengths, codes);
        writeSymbols(dynamic.lengths, codes, 1);
    }
}

void RunDeflater::writeHeader(const DynamicCode& code)
{
    writeBits(code.litLens - 257, 5);
    writeBits(DynamicCode::kDistances - 1, 5);
    writeBits(code.codeLengthsWritten - 4, 4);
    for (unsigned k = 0; k < code.codeLengthsWritten; ++k)
        writeBits(code.codeLengthLengths[kCodeLengthOrder[k]], 3);
    std::uint16_t codeLengthCodes[kCodeLengthSymbols];
    canonicalCodes(code.codeLengthLengths, codeLengthCodes);
    for (unsigned r = 0; r < code.repeatCount; ++r) {
        const unsigned symbol = code.repeats[r].symbol;
        writeBits(codeLengthCodes[symbol], code.codeLengthLengths[symbol]);
        writeBits(code.repeats[r].extra, repeatExtraBits(symbol));
    }
}

void RunDeflater::writeSymbols(const std::uint8_t* lengths, const std::uint16_t* codes, unsigned distanceLength)
{
    // Each symbol's bits at once: a run's length code, its extra bits and
    // its distance's code (the first, all zeros).
    struct Bits {
        std::uint32_t value;
        std::uint32_t count;
    };
    Bits table[512];
    for (unsigned s = 0; s < 256; ++s)
        table[s] = {codes[s], lengths[s]};
    for (unsigned r = 0; r < 256; ++r) {
        const RunCode& run = kRunCodes[r];
        const unsigned length = lengths[run.symbol];
        table[256 + r] = {codes[run.symbol] | static_cast<std::uint32_t>(run.extra) << length,
                          length + run.extraBits + distanceLength};
    }
    // Two symbols (25 bits at most each) at a time into the bit buffer,
    // then all its whole bytes out with one 8-byte store: no branch on how
    // full it is. The store's bytes past the whole ones are written again
    // next time (and are in the room deflate() makes).
    std::uint8_t* out = next_;
    std::uint64_t buffer = bits_;
    unsigned count = bitCount_;
    const auto store = [&] {
        storeLittle64(out, buffer);
        out += count / 8;
        buffer >>= count & ~7u;
        count &= 7;
    };
    store();
    std::size_t i = 0;
    for (; i + 2 <= symbolCount_; i += 2) {
        const Bits& first = table[symbols_[i]];
        const Bits& second = table[symbols_[i + 1]];
        buffer |= static_cast<std::uint64_t>(first.value) << count;
        count += first.count;
        buffer |= static_cast<std::uint64_t>(second.value) << count;
        count += second.count;
        store();
    }
    if (i < symbolCount_) {
        const Bits& bits = table[symbols_[i]];
        buffer |= static_cast<std::uint64_t>(bits.value) << count;
        count += bits.count;
        store();
    }
    next_ = out;
    bits_ = buffer;
    bitCount_ = count;
    writeBits(codes[kEndOfBlock], lengths[kEndOfBlock]);
}

void RunDeflater::writeStored(const std::uint8_t* data, std::size_t begin, std::size_t end, bool final)
{
    do {
        const std::size_t n = std::min(end - begin, kStoredMost);
        writeBits(final && begin + n == end, 1);
        writeBits(0, 2);
        alignToByte();
        const std::uint8_t header[4] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                        static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)};
        next_ = std::copy_n(header, 4, next_);
        next_ = std::copy_n(data + begin, n, next_);
        begin += n;
    } while (begin < end);
}

}  // namespace strview::png
