// SPDX-License-Identifier: MIT
#include "formats/png/png_block_pipeline.h"

#include <algorithm>
#include <utility>

namespace strview::png {

namespace {

// The rows of the blocks in hand together, beyond which fewer are taken.
constexpr std::size_t kInHandBytes = 16u << 20;

}  // namespace

// With 4 workers, blocks of 1 MiB allow 16 in hand, cut to 5; blocks of 8 MiB allow 2, and then
// only two compressors are made.
BlockPipeline::BlockPipeline(unsigned workers, const Compression& compression, std::size_t pixelBytes,
                             std::size_t blockBytes)
    : pixelBytes_(pixelBytes),
      // Each worker busy with one block, and the oldest done waiting to be
      // written while the caller fills the next.
      mostInHand_(std::clamp<std::size_t>(kInHandBytes / std::max<std::size_t>(blockBytes, 1), 1,
                                          std::size_t{std::max(workers, 1u)} + 1))
{
    if (workers <= 1)
        mostInHand_ = 1;
    const unsigned count = static_cast<unsigned>(std::clamp<std::size_t>(workers, 1, mostInHand_));
    for (unsigned i = 0; i < count; ++i)
        compressors_.push_back(std::make_unique<BlockCompressor>(compression, pixelBytes));
    // With one compressor no thread starts, and give() compresses on the caller's own thread.
    if (count > 1)
        for (auto& compressor : compressors_)
            threads_.emplace_back([this, c = compressor.get()] { work(*c); });
}

BlockPipeline::~BlockPipeline()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so that a worker between testing the condition and going to sleep
        // can't miss the wake-up.
        stopping_ = true;
    }
    waiting_.notify_all();
    threads_.clear();
}

// A recycled job comes back with its old fields, all but reuse, so the caller must set each one it
// relies on.
std::unique_ptr<BlockJob> BlockPipeline::spare()
{
    if (spares_.empty())
        return std::make_unique<BlockJob>();
    auto job = std::move(spares_.back());
    spares_.pop_back();
    return job;
}

void BlockPipeline::run(BlockCompressor& compressor, BlockJob& job, std::size_t pixelBytes)
{
    if (job.reuse)
        return;
    if (job.piece) {
        // The first job.back bytes of both rows are skipped, keeping them aligned: 103 bytes with
        // back at 3 compress 100.
        compressor.compressPiece(job.filter, job.above.empty() ? nullptr : job.above.data() + job.back,
                                 job.rows.data() + job.back, job.start, job.rows.size() - job.back, job.last,
                                 job.result);
        return;
    }
    compressor.compress(job.above.empty() ? nullptr : job.above.data(), job.rows.data(), pixelBytes, job.count,
                        job.last, job.result);
}

void BlockPipeline::give(std::unique_ptr<BlockJob> job)
{
    job->done_ = false;
    job->failure_ = nullptr;
    BlockJob* given = job.get();
    // A block whose bytes are known is done at once: waking a worker for it
    // would cost more than the block (a long run of missing rows is
    // thousands of them).
    if (threads_.empty() || job->reuse) {
        // No lock here even when threads run: workers reach jobs through pending_ and never touch
        // inHand_. Nor is the first compressor shared, as run() returns at once for a reused
        // block.
        inHand_.push_back(std::move(job));
        try {
            run(*compressors_.front(), *given, pixelBytes_);
        } catch (...) {
            given->failure_ = std::current_exception();
        }
        given->done_ = true;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        inHand_.push_back(std::move(job));
        pending_.push_back(given);
    }
    waiting_.notify_one();
}

std::unique_ptr<BlockJob> BlockPipeline::takeOldest()
{
    std::unique_ptr<BlockJob> job;
    {
        std::unique_lock lock(mutex_);
        // Waits for the front block alone, so blocks come out in the order given even if a later
        // one finishes first. inHand_ must not be empty.
        finished_.wait(lock, [&] { return inHand_.front()->done_; });
        job = std::move(inHand_.front());
        inHand_.pop_front();
    }
    // Thrown only after the job has left the queue, so the next call moves on to the following
    // block.
    if (job->failure_)
        std::rethrow_exception(job->failure_);
    return job;
}

void BlockPipeline::recycle(std::unique_ptr<BlockJob> job)
{
    job->reuse = nullptr;
    spares_.push_back(std::move(job));
}

void BlockPipeline::work(BlockCompressor& compressor)
{
    for (;;) {
        BlockJob* job = nullptr;
        {
            std::unique_lock lock(mutex_);
            waiting_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
            // Tested before the queue is, so blocks still pending at destruction are dropped
            // uncompressed.
            if (stopping_)
                return;
            job = pending_.front();
            pending_.pop_front();
        }
        std::exception_ptr failure;
        try {
            run(compressor, *job, pixelBytes_);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            // Compression runs unlocked; taking the mutex to set done_ makes the result visible to
            // takeOldest().
            std::lock_guard lock(mutex_);
            job->failure_ = failure;
            job->done_ = true;
        }
        finished_.notify_all();
    }
}

}  // namespace strview::png
