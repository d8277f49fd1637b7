// SPDX-License-Identifier: MIT
#pragma once
// A conversion touches two files, and a user with a folder of them must be
// told which one failed: what the reading meets belongs to the input, what
// the writing meets to the output. These wrappers pin each failure that
// doesn't name its file yet on the file at their side.

#include "core/errors.h"
#include "formats/picture_reader.h"
#include "formats/picture_writer.h"

#include <filesystem>
#include <memory>
#include <new>
#include <utility>

namespace strview {

// Runs an action on one file; a failure that names no file is told as one
// of this file.
template <typename Action>
decltype(auto) onFile(const std::filesystem::path& path, Action&& action)
{
    try {
        return std::forward<Action>(action)();
    } catch (const Error& e) {
        throw e.on(path);
    } catch (const std::bad_alloc&) {
        throw Error(Fault::outOfMemory, path);
    }
}

class PinnedReader final : public PictureReader {
public:
    PinnedReader(std::unique_ptr<PictureReader> reader, std::filesystem::path path)
        : reader_(std::move(reader)),
          path_(std::move(path))
    {
        info_ = reader_->info();
    }
    RowOrder order() const noexcept override { return reader_->order(); }
    bool sequentialOnly() const noexcept override { return reader_->sequentialOnly(); }
    void readRows(int top, int count, std::uint8_t* rows, std::size_t stride) override
    {
        onFile(path_, [&] { reader_->readRows(top, count, rows, stride); });
    }
    ColumnReads columnReads() const noexcept override { return reader_->columnReads(); }
    void readColumns(int top, int count, int left, int columns, std::uint8_t* rows, std::size_t stride) override
    {
        onFile(path_, [&] { reader_->readColumns(top, count, left, columns, rows, stride); });
    }
    bool hasSpareBits() const noexcept override { return reader_->hasSpareBits(); }
    std::uint64_t countSpareBits(const std::uint8_t* rows, int count, std::size_t stride) const override
    {
        return reader_->countSpareBits(rows, count, stride);
    }

private:
    std::unique_ptr<PictureReader> reader_;
    std::filesystem::path path_;
};

class PinnedWriter final : public PictureWriter {
public:
    PinnedWriter(std::unique_ptr<PictureWriter> writer, std::filesystem::path path)
        : writer_(std::move(writer)),
          path_(std::move(path))
    {
    }
    const PixelForm& form() const noexcept override { return writer_->form(); }
    int width() const noexcept override { return writer_->width(); }
    int height() const noexcept override { return writer_->height(); }
    std::uint8_t fill() const noexcept override { return writer_->fill(); }
    RowOrder order() const noexcept override { return writer_->order(); }
    bool sequentialOnly() const noexcept override { return writer_->sequentialOnly(); }
    RowSpan band(int top, int count) override
    {
        return onFile(path_, [&] { return writer_->band(top, count); });
    }
    void writeBand() override
    {
        onFile(path_, [&] { writer_->writeBand(); });
    }
    bool writeRowsAsTheyAre(int top, int count, const std::uint8_t* rows, std::size_t stride) override
    {
        return onFile(path_, [&] { return writer_->writeRowsAsTheyAre(top, count, rows, stride); });
    }
    std::uint8_t* piece(int y, int left, int columns) override
    {
        return onFile(path_, [&] { return writer_->piece(y, left, columns); });
    }
    void writePiece() override
    {
        onFile(path_, [&] { writer_->writePiece(); });
    }
    void commit() override
    {
        onFile(path_, [&] { writer_->commit(); });
    }

private:
    std::unique_ptr<PictureWriter> writer_;
    std::filesystem::path path_;
};

}  // namespace strview
