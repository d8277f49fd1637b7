// SPDX-License-Identifier: MIT
#include "convert/conversion.h"

#include "convert/pinned.h"
#include "convert/standard_input.h"
#include "core/file.h"
#include "formats/registry.h"
#include "formats/row_window.h"
#include "formats/transfer.h"

namespace strview {

namespace {

// A refusal of the budget in strconv's words, naming the option that lifts it.
template <typename Action>
decltype(auto) withinBudget(Action&& action)
{
    try {
        return std::forward<Action>(action)();
    } catch (const Error& e) {
        if (e.kind() == Fault::overBudget)
            throw overBudget(e);
        throw;
    }
}

}  // namespace

std::unique_ptr<PictureReader> openInput(const PictureFile& input, std::uint64_t* fileBytes, bool anySize)
{
    return onFile(input.path, [&]() -> std::unique_ptr<PictureReader> {
        std::unique_ptr<PictureReader> reader;
        const ReaderOptions options{.anySize = anySize};
        if (input.isStandardStream()) {
            auto spool = readStandardInput();
            if (fileBytes)
                *fileBytes = spool->size();
            reader = withinBudget([&] { return openReader(input.kind, std::move(spool), options); });
        } else {
            reader = withinBudget([&] { return openReader(input.kind, input.path, options); });
            if (fileBytes) {
                // What the reader found there; a device or a file gone since
                // counts as none, which the budget's floor still allows.
                std::error_code ec;
                const auto size = std::filesystem::file_size(input.path, ec);
                *fileBytes = ec ? 0 : size;
            }
        }
        return std::make_unique<PinnedReader>(std::move(reader), input.path);
    });
}

void requireBytesOfItsKind(const PictureFile& input)
{
    if (input.isStandardStream())
        return;
    std::optional<FileKind> found;
    try {
        FileSource source(File::openExisting(input.path, File::Access::ReadOnly));
        found = kindOfBytes(source);
    } catch (const Error&) {
        return;  // the reader tells of a file it can't open, in its own words
    }
    if (found && *found != input.kind)
        throw looksLikeAnother(input.path, *found, input.kind);
}

namespace {

// Counts the pixels that carry spare bits in every row read, for a warning
// once the rows are written: an STR's bit 15 going to 24-bit colour.
class SpareBitCount final : public PictureReader {
public:
    explicit SpareBitCount(PictureReader& reader)
        : reader_(reader)
    {
        info_ = reader.info();
    }
    RowOrder order() const noexcept override { return reader_.order(); }
    bool sequentialOnly() const noexcept override { return reader_.sequentialOnly(); }
    void readRows(int top, int count, std::uint8_t* rows, std::size_t stride) override
    {
        reader_.readRows(top, count, rows, stride);
        words_ += reader_.countSpareBits(rows, count, stride);
    }
    std::uint64_t words() const noexcept { return words_; }

private:
    PictureReader& reader_;
    std::uint64_t words_ = 0;
};

// Runs a check just before the writer's file takes its place: a warning that
// --strict makes a failure leaves nothing written.
template <typename Check>
class CheckedCommit final : public PictureWriter {
public:
    CheckedCommit(PictureWriter& writer, Check check)
        : writer_(writer),
          check_(std::move(check))
    {
    }
    const PixelForm& form() const noexcept override { return writer_.form(); }
    int width() const noexcept override { return writer_.width(); }
    int height() const noexcept override { return writer_.height(); }
    std::uint8_t fill() const noexcept override { return writer_.fill(); }
    RowOrder order() const noexcept override { return writer_.order(); }
    bool sequentialOnly() const noexcept override { return writer_.sequentialOnly(); }
    RowSpan band(int top, int count) override { return writer_.band(top, count); }
    void writeBand() override { writer_.writeBand(); }
    bool writeRowsAsTheyAre(int top, int count, const std::uint8_t* rows, std::size_t stride) override
    {
        return writer_.writeRowsAsTheyAre(top, count, rows, stride);
    }
    std::uint8_t* piece(int y, int left, int columns) override { return writer_.piece(y, left, columns); }
    void writePiece() override { writer_.writePiece(); }
    void commit() override
    {
        check_();
        writer_.commit();
    }

private:
    PictureWriter& writer_;
    Check check_;
};

// What the reader found that the user should hear of, before anything is written.
// "-" as the output is standard output, which takes the file whole once it is
// written.
Destination destinationOf(const PictureFile& output)
{
    return output.isStandardStream() ? Destination::standardOutput(output.path) : Destination(output.path);
}

void warnOfInput(const PictureInfo& info, const PictureFile& input, FileKind outputKind, Warnings& warnings)
{
    if (info.strayBytes > 0)
        warnings.partialRowDropped(input.path, info.strayBytes);
    if (info.missingRows > 0) {
        // Missing bytes are zeros: in a file with a colour table, its first colour.
        const auto& palette = info.form.palette;
        const bool asColourZero = info.form.isIndexed() && !palette.empty() && palette.front() != Bgr{};
        warnings.rowsMissing(input.path, info.missingRows, info.height, asColourZero);
    }
    if (const auto width = fittedWidth(outputKind); width && info.width != *width && info.height > 0)
        warnings.columnsChanged(input.path, info.width, *width);
}

}  // namespace

namespace {

// The rows of the pages asked for, when some are: refused past the block's
// last page, and a last page in part said as such.
std::unique_ptr<PictureReader> pagesRead(std::unique_ptr<PictureReader> reader, const PictureFile& input,
                                         const ConversionOptions& options)
{
    if (!options.pages)
        return reader;
    const int rows = reader->info().height;
    const int pages = pageCount(rows);
    const PageRange range = *options.pages;
    if (range.last >= pages)
        throw noSuchPage(input.path, range.last, pages);
    const int lastRows = rowsOfPage(range.last, rows);
    if (lastRows < kPageSide && options.warnings)
        options.warnings->partialPage(input.path, range.last, lastRows);
    return readRowWindow(std::move(reader), firstRowOfPage(range.first), rowsOfPages(range, rows));
}

}  // namespace

void convertFile(const PictureFile& input, const PictureFile& output, const ConversionOptions& options)
{
    std::uint64_t inputBytes = 0;
    const auto reader = pagesRead(openInput(input, &inputBytes, options.anySize), input, options);
    const PictureInfo& info = reader->info();
    if (options.warnings)
        warnOfInput(info, input, output.kind, *options.warnings);
    const auto create = [&] {
        try {
            WriterOptions writing{.workers = options.workers};
            if (!options.anySize)
                writing.source = WriterOptions::Source{input.path, inputBytes};
            return withinBudget(
                [&] { return createWriter(output.kind, destinationOf(output), info.width, info.height, writing); });
        } catch (const Error& e) {
            // A writer that refuses an empty picture: the input has none to give.
            if (e.kind() == Fault::noPicture)
                throw Error(Fault::noPicture, input.path);
            throw;
        }
    };
    PinnedWriter writer(onFile(output.path, create), output.path);
    // A second thread reads ahead where this file may have one.
    const TransferOptions transfer{options.dither, options.workers > 1};
    // Spare bits (an STR's bit 15) going where they can't be held are counted
    // on the way and told before the output takes its place.
    if (!options.warnings || !reader->hasSpareBits() || writer.form() == info.form) {
        transferPicture(*reader, writer, transfer);
        return;
    }
    SpareBitCount counted(*reader);
    CheckedCommit checked(writer, [&] {
        if (counted.words() > 0)
            onFile(input.path, [&] { options.warnings->topBitDropped(input.path, counted.words(), output.kind); });
    });
    transferPicture(counted, checked, transfer);
}

int pagesOf(const std::filesystem::path& wad)
{
    return pageCount(onFile(wad, [&] { return openReader(FileKind::wad, wad)->info().height; }));
}

void putPages(const std::filesystem::path& wad, const std::vector<PagePicture>& pages, const ConversionOptions& options)
{
    const PictureInfo block = onFile(wad, [&] { return openReader(FileKind::wad, wad)->info(); });
    const int count = pageCount(block.height);
    for (const PagePicture& page : pages)
        if (page.page < 0 || page.page >= count)
            throw noSuchPage(wad, page.page, count);
    PinnedWriter whole(onFile(wad,
                              [&] {
                                  return createWriter(FileKind::wad, wad, block.width, block.height,
                                                      {.keepRowsNotWritten = true});
                              }),
                       wad);
    for (const PagePicture& page : pages) {
        const auto reader = openInput(page.picture, nullptr, options.anySize);
        const PictureInfo& info = reader->info();
        const int rows = rowsOfPage(page.page, block.height);
        requirePageSize(page.picture.path, info.width, info.height, page.page, block.height, wad);
        if (options.warnings)
            warnOfInput(info, page.picture, FileKind::wad, *options.warnings);
        const auto pageWriter = writeRowWindow(whole, firstRowOfPage(page.page), rows);
        transferPicture(*reader, *pageWriter, {options.dither});
    }
    whole.commit();
}

}  // namespace strview
