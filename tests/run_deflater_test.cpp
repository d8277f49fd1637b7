// SPDX-License-Identifier: MIT
// The PNG writer's own deflate, checked by zlib's inflate: each input comes
// back byte for byte, whether deflated whole or in pieces laid end to end,
// and never takes more room than the deflater says it may. The inputs are
// built to reach each kind of block (fixed, dynamic, stored), runs about
// each length a symbol stands for, and counts skewed enough that the best
// code would be longer than deflate allows.

#include "formats/png/run_deflater.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace strview::png {
namespace {

using test::Bytes;
using test::randomBytes;

// The raw deflate stream inflated; fails the test where zlib refuses it or
// finds bytes after its end.
Bytes inflated(const Bytes& stream, std::size_t expected)
{
    Bytes out(expected + 1);
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    z.next_in = const_cast<std::uint8_t*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    EXPECT_EQ(result, Z_STREAM_END) << (z.msg ? z.msg : "");
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the stream's end";
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

// A byte, then `length` more of it, then a different byte: one run of
// `length` (where that is 3 or more) between literals.
Bytes runOf(std::size_t length)
{
    Bytes out(length + 1, 7);
    out.push_back(8);
    return out;
}

// Rows like a smooth picture's after filtering: mostly zeros and small
// steps, in short runs.
Bytes filteredLike(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes out(n);
    for (auto& b : out) {
        const unsigned r = random() % 16;
        b = static_cast<std::uint8_t>(r < 9 ? 0 : r < 12 ? 8 : r < 15 ? 248 : random());
    }
    return out;
}

// Byte k appears Fibonacci(k) times, shuffled: an optimal code for these
// counts is over 20 bits deep, past deflate's 15.
Bytes fibonacciCounts()
{
    Bytes out;
    std::size_t a = 1;
    std::size_t b = 1;
    for (unsigned k = 0; k < 21; ++k) {
        out.insert(out.end(), a, static_cast<std::uint8_t>(k));
        b = a + b;
        a = b - a;
    }
    std::shuffle(out.begin(), out.end(), std::mt19937(5));
    return out;
}

struct Case {
    std::string name;
    Bytes bytes;
};

std::vector<Case> cases()
{
    std::vector<Case> out = {
        {"empty", {}},
        {"one byte", {42}},
        {"three alike", {5, 5, 5}},
        {"four alike", {5, 5, 5, 5}},
        {"all 256 values", {}},
        {"random, 1 MB", randomBytes(1 << 20, 1, 256)},
        {"random of 32 values, 300 KB", randomBytes(300000, 2, 32)},
        {"filtered-like, 600 KB", filteredLike(600000, 3)},
        {"zeros, 200 KB", Bytes(200000, 0)},
        {"Fibonacci counts", fibonacciCounts()},
    };
    for (unsigned v = 0; v < 256; ++v)
        out[4].bytes.push_back(static_cast<std::uint8_t>(v));
    for (std::size_t length : {2, 3, 4, 10, 11, 257, 258, 259, 260, 516, 517})
        out.push_back({"run of " + std::to_string(length), runOf(length)});
    // Runs ending at the piece's end, and within the last 18 bytes, where
    // places are looked at one at a time.
    for (std::size_t tail : {1, 2, 3, 17, 18, 19}) {
        Bytes bytes = randomBytes(40, 4, 256);
        bytes.insert(bytes.end(), tail, bytes.back());
        out.push_back({"random then " + std::to_string(tail) + " alike", bytes});
    }
    return out;
}

TEST(RunDeflater, WholeStreamsInflateToTheirBytesWithinTheBound)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        RunDeflater deflater;
        Bytes stream;
        deflater.deflate(c.bytes.data(), c.bytes.size(), true, stream);
        EXPECT_LE(stream.size(), RunDeflater::bound(c.bytes.size()));
        EXPECT_EQ(inflated(stream, c.bytes.size()), c.bytes);
    }
}

TEST(RunDeflater, PiecesDeflatedApartMakeOneStream)
{
    // As the PNG writer's threads make them, each with a deflater of its
    // own, and one reused for several pieces; an empty piece among them.
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::size_t n = c.bytes.size();
        const std::size_t cuts[] = {0, n / 3, n / 3, n / 2 + 1, n};
        Bytes stream;
        RunDeflater reused;
        for (std::size_t k = 0; k + 1 < std::size(cuts); ++k) {
            const std::size_t begin = std::min(cuts[k], n);
            const std::size_t end = std::min(cuts[k + 1], n);
            const bool last = k + 2 == std::size(cuts);
            Bytes piece;
            if (k % 2 == 0) {
                RunDeflater own;
                own.deflate(c.bytes.data() + begin, end - begin, last, piece);
            } else {
                reused.deflate(c.bytes.data() + begin, end - begin, last, piece);
            }
            EXPECT_LE(piece.size(), RunDeflater::bound(end - begin));
            stream.insert(stream.end(), piece.begin(), piece.end());
        }
        EXPECT_EQ(inflated(stream, n), c.bytes);
    }
}

TEST(RunDeflater, AppendsAfterWhatIsThere)
{
    const Bytes bytes = filteredLike(1000, 6);
    Bytes stream = {1, 2, 3};
    RunDeflater deflater;
    deflater.deflate(bytes.data(), bytes.size(), true, stream);
    ASSERT_GE(stream.size(), 3u);
    EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 3), (Bytes{1, 2, 3}));
    EXPECT_EQ(inflated(Bytes(stream.begin() + 3, stream.end()), bytes.size()), bytes);
}

// zlib's run-length strategy over the same bytes, as the writer used it:
// level 2, memory level 9, a full flush every 65,000 bytes.
std::size_t zlibRunsSize(const Bytes& bytes)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 2, Z_DEFLATED, -15, 9, Z_RLE), Z_OK);
    Bytes out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 1024);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    std::size_t done = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65000, bytes.size() - done);
        z.next_in = const_cast<std::uint8_t*>(bytes.data() + done);
        z.avail_in = static_cast<uInt>(n);
        done += n;
        deflate(&z, done == bytes.size() ? Z_FINISH : Z_FULL_FLUSH);
    } while (done < bytes.size());
    const std::size_t size = z.total_out;
    deflateEnd(&z);
    return size;
}

TEST(RunDeflater, NoLargerThanZlibsRunLengthStrategy)
{
    // Incompressible bytes go stored (a few bytes a 64 KiB over their own).
    for (const Case& c : {Case{"filtered-like", filteredLike(2000000, 7)}, Case{"random", randomBytes(2000000, 8, 256)},
                          Case{"random of 32 values", randomBytes(2000000, 9, 32)}}) {
        SCOPED_TRACE(c.name);
        RunDeflater deflater;
        Bytes stream;
        deflater.deflate(c.bytes.data(), c.bytes.size(), true, stream);
        EXPECT_LE(stream.size(), zlibRunsSize(c.bytes));
    }
}

}  // namespace
}  // namespace strview::png
