// SPDX-License-Identifier: MIT
#pragma once
// Where a reader takes its bytes from: a file on disk or bytes already in
// memory, behind one small interface so that both go through the same parser.
// Standard input becomes a file first (convert/standard_input.h), so it is
// one more file to the readers.

#include "core/file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace strview {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Copies the bytes [offset, offset + n) into destination, or as many of
    // them as exist: this is the only way the reader touches the bytes, so no
    // read goes past their end whatever a header says. Returns how many.
    virtual std::size_t copy(std::uint64_t offset, std::uint8_t* destination, std::size_t n) = 0;
    // The file the bytes come from, for messages; empty for memory.
    virtual const std::filesystem::path& path() const;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes)
        : bytes_(bytes)
    {
    }
    std::uint64_t size() const override { return bytes_.size(); }
    std::size_t copy(std::uint64_t offset, std::uint8_t* destination, std::size_t n) override;

private:
    std::span<const std::uint8_t> bytes_;
};

// A file read through a window of a few hundred kilobytes (filled a page at
// first, more with each refill): rows read one after another cost one system
// call per window, and a 200 MB file needs no second 200 MB buffer. Reads of
// a band of rows go straight into place. A failing read raises the file's
// own I/O failure.
class FileSource final : public ByteSource {
public:
    explicit FileSource(File file);
    std::uint64_t size() const override { return size_; }
    std::size_t copy(std::uint64_t offset, std::uint8_t* destination, std::size_t n) override;
    const std::filesystem::path& path() const override { return file_.path(); }

private:
    void readAt(std::uint64_t offset, std::uint8_t* destination, std::size_t n);

    File file_;
    std::uint64_t size_;
    std::unique_ptr<std::uint8_t[]> window_;  // made at the first read, no larger than the file
    std::size_t windowCapacity_ = 0;
    std::size_t fillBytes_ = 0;  // of the next fill: from a page, doubling up to the capacity
    std::uint64_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
};

}  // namespace strview
