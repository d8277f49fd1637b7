// SPDX-License-Identifier: MIT
#include "plugins/common/streamed_rows.h"

#include "core/errors.h"
#include "core/picture.h"
#include "core/pixel_budget.h"
#include "formats/registry.h"
#include "plugins/common/rgb_rows.h"
#include "plugins/common/stream_bytes.h"

#include <algorithm>
#include <new>
#include <span>
#include <stdexcept>

namespace strview::plugin {

StreamedRows::StreamedRows(FileKind kind, MakeTarget makeTarget, RowsDone rowsDone)
    : start_(startStream(kind)),
      makeTarget_(std::move(makeTarget)),
      rowsDone_(std::move(rowsDone))
{
    if (!start_)
        throw std::logic_error("a kind of file whose rows can't be found in a stream");
}

void StreamedRows::add(const std::uint8_t* bytes, std::size_t n)
{
    const std::uint64_t at = fed_;  // the stream's offset of bytes[0]
    if (!layout_) {
        start_->take(bytes, n);
        if (start_->rows())
            begin(*start_->rows());
    }
    // Rows held until the stream ends, however many come: the stream's
    // length is what bounds them.
    if (layout_ && !layout_->rows && n > kMaxHeldBytes - std::min<std::uint64_t>(at, kMaxHeldBytes))
        throw Error(Refusal::tooLargeForStream, {});
    fed_ += n;
    if (!layout_)
        return;
    // The part of these bytes that lies among the rows.
    std::uint64_t from = std::max(at, layout_->first), to = at + n;
    if (layout_->rows)
        to = std::min(to, layout_->first + static_cast<std::uint64_t>(*layout_->rows) * layout_->rowBytes);
    if (from >= to)
        return;
    if (!waitsForBytes_) {
        addRowBytes(bytes + (from - at), static_cast<std::size_t>(to - from));
        return;
    }
    waiting_.insert(waiting_.end(), bytes + (from - at), bytes + (to - at));
    if (!withinPixelBudget(width_, *layout_->rows, fed_))
        return;
    makeTarget();
    std::vector<std::uint8_t> waited;
    waited.swap(waiting_);
    addRowBytes(waited.data(), waited.size());
}

void StreamedRows::begin(const StreamRows& layout)
{
    layout_ = layout;
    width_ = layout.width;
    partial_.reserve(layout.rowBytes);
    if (!layout.rows)
        return;
    // The picture is made now, whole: no larger than the window holds.
    if (*layout.rows == 0)
        throw Error(Refusal::noWholeRow, {});
    requirePictureLimits(24, layout.width, *layout.rows);
    if (!makeTarget_)
        return;
    // A header of a few bytes may promise a block of a gigabyte: the host's
    // picture is made once the stream has brought as many bytes as a file
    // of that picture holds at the least (core/pixel_budget.h), which a real
    // file does after a 4096th of its block. The rows that come before then
    // wait here, a few KiB of them.
    if (withinPixelBudget(layout.width, *layout.rows, fed_))
        makeTarget();
    else
        waitsForBytes_ = true;
}

void StreamedRows::makeTarget()
{
    target_ = makeTarget_(layout_->width, static_cast<int>(*layout_->rows));
    waitsForBytes_ = false;
}

void StreamedRows::addRowBytes(const std::uint8_t* bytes, std::size_t n)
{
    const std::size_t rowBytes = layout_->rowBytes;
    if (!partial_.empty()) {
        const std::size_t part = std::min(n, rowBytes - partial_.size());
        partial_.insert(partial_.end(), bytes, bytes + part);
        bytes += part;
        n -= part;
        if (partial_.size() < rowBytes)
            return;
        decode(partial_.data(), 1);
        partial_.clear();
    }
    // Whole rows straight from the host's bytes; only a last part is kept.
    const std::size_t whole = n / rowBytes;
    if (whole > 0)
        decode(bytes, whole);
    partial_.assign(bytes + whole * rowBytes, bytes + n);
}

void StreamedRows::decode(const std::uint8_t* rows, std::size_t count)
{
    const std::int64_t height = std::int64_t{height_} + static_cast<std::int64_t>(count);
    const std::size_t rgbRowBytes = static_cast<std::size_t>(width_) * 3;
    std::uint8_t* into = target_.pixels;
    std::size_t stride = target_.stride;
    if (!madeTarget()) {
        requirePictureLimits(24, width_, height);
        grow(rgbRowBytes * static_cast<std::size_t>(height));
        into = rgb_.get();
        stride = rgbRowBytes;
    }
    // These whole rows are read through the format's reader of rows alone.
    const auto reader = start_->openRows(std::make_unique<MemorySource>(std::span(rows, count * layout_->rowBytes)));
    const int top = height_;
    readRgbRows(
        *reader, [&](int y) { return into + stride * static_cast<std::size_t>(top + y); },
        [&](int first, int rowsDone) {
            // Rows held here are the host's only at the end.
            if (rowsDone_ && madeTarget())
                rowsDone_(top + first, rowsDone);
        });
    height_ = static_cast<int>(height);
}

void StreamedRows::finish() const
{
    start_->requireComplete(fed_);
}

void StreamedRows::grow(std::size_t bytes)
{
    if (bytes <= capacity_)
        return;
    // Doubling, so that a stream of small pieces costs few copies.
    const std::size_t capacity = std::max(bytes, std::min<std::size_t>(capacity_ * 2, kMaxPixelBytes));
    auto* grown = static_cast<std::uint8_t*>(std::realloc(rgb_.get(), capacity));
    if (!grown)
        throw std::bad_alloc();
    (void)rgb_.release();
    rgb_.reset(grown);
    capacity_ = capacity;
}

std::uint8_t* StreamedRows::release() noexcept
{
    capacity_ = 0;
    return rgb_.release();
}

}  // namespace strview::plugin
