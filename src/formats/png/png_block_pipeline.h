// SPDX-License-Identifier: MIT
#pragma once
#ifndef STRVIEW_PNG_INTERNAL
#error "internal to the PNG format; include formats/png/png_file.h"
#endif
// Blocks of rows handed to a few threads to be compressed, and taken back in
// the order they were given, with no more than a few in hand at once, so
// memory stays that of a few blocks whatever the picture's height. With one
// worker the blocks are compressed on the caller's thread, as they come.

#include "formats/png/png_blocks.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace strview::png {

struct BlockJob {
    std::vector<std::uint8_t> rows;   // count rows of pixelBytes each, blue first
    std::vector<std::uint8_t> above;  // the row above them; empty above the picture's first
    int count = 0;
    bool last = false;
    // Or, when `piece`: bytes [start, start + rows.size() - back) of one
    // row, after the `back` bytes before them, filtered as `filter`; above
    // likewise (BlockCompressor::compressPiece).
    bool piece = false;
    Filter filter = Filter::none;
    std::size_t start = 0;
    std::size_t back = 0;
    // Bytes already known (a block of zeros met before): nothing to compress.
    const CompressedBlock* reuse = nullptr;
    CompressedBlock result;

    const CompressedBlock& compressed() const noexcept { return reuse ? *reuse : result; }

private:
    friend class BlockPipeline;
    bool done_ = false;
    std::exception_ptr failure_;
};

class BlockPipeline {
public:
    // Blocks of `blockBytes` bytes of rows: as many in hand as keep the
    // workers busy, within a few MiB (one, for rows wider than that).
    BlockPipeline(unsigned workers, const Compression& compression, std::size_t pixelBytes, std::size_t blockBytes);
    ~BlockPipeline();
    BlockPipeline(const BlockPipeline&) = delete;
    BlockPipeline& operator=(const BlockPipeline&) = delete;

    // A job to fill, its memory reused from one taken back before.
    std::unique_ptr<BlockJob> spare();
    // Whether the caller must take a block back before filling another.
    bool full() const noexcept { return inHand_.size() >= mostInHand_; }
    bool empty() const noexcept { return inHand_.empty(); }
    void give(std::unique_ptr<BlockJob> job);
    // The oldest block given, once compressed; a failure while compressing
    // it is raised here.
    std::unique_ptr<BlockJob> takeOldest();
    void recycle(std::unique_ptr<BlockJob> job);

private:
    void work(BlockCompressor& compressor);
    static void run(BlockCompressor& compressor, BlockJob& job, std::size_t pixelBytes);

    std::size_t pixelBytes_;
    std::size_t mostInHand_;
    std::vector<std::unique_ptr<BlockCompressor>> compressors_;
    std::deque<std::unique_ptr<BlockJob>> inHand_;  // in the order given
    std::vector<std::unique_ptr<BlockJob>> spares_;
    std::mutex mutex_;
    std::condition_variable waiting_;   // jobs for the workers, or the end
    std::condition_variable finished_;  // a job done
    std::deque<BlockJob*> pending_;
    bool stopping_ = false;
    std::vector<std::jthread> threads_;  // last: joined before the rest goes
};

}  // namespace strview::png
