#include "convert/conversion.h"

#include "formats/registry.h"
#include "convert/pinned.h"
#include "convert/standard_input.h"
#include "formats/str/str_file.h"
#include "formats/transfer.h"
#include "core/file.h"

namespace strview {

std::unique_ptr<PictureReader> openInput(const PictureFile& input)
{
    return onFile(input.path, [&]() -> std::unique_ptr<PictureReader> {
        auto reader = input.isStandardStream() ? openReader(input.kind, readStandardInput())
                                               : openReader(input.kind, input.path);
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

// Counts the words with bit 15 set in every row read, for a warning once the
// rows are written: the reader of an STR file going to 24-bit colour.
class TopBitCount final : public PictureReader {
public:
    explicit TopBitCount(PictureReader& reader) : reader_(reader) { info_ = reader.info(); }
    RowOrder order() const noexcept override { return reader_.order(); }
    bool sequentialOnly() const noexcept override { return reader_.sequentialOnly(); }
    void readRows(int top, int count, std::uint8_t* rows, std::size_t stride) override
    {
        reader_.readRows(top, count, rows, stride);
        const std::size_t bytes = 2 * static_cast<std::size_t>(info_.width);
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* row = rows + stride * static_cast<std::size_t>(i);
            // Little-endian words: the top bit is the top bit of each odd byte.
            for (std::size_t b = 1; b < bytes; b += 2)
                words_ += row[b] >> 7;
        }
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
    CheckedCommit(PictureWriter& writer, Check check) : writer_(writer), check_(std::move(check)) {}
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
void warnOfInput(const PictureInfo& info, const PictureFile& input, FileKind outputKind, Warnings& warnings)
{
    if (info.strayBytes > 0)
        warnings.partialRowDropped(input.path, info.strayBytes);
    if (info.missingRows > 0)
        warnings.rowsMissing(input.path, info.missingRows, info.height);
    if (outputKind == FileKind::str && info.width != kStrWidth && info.height > 0)
        warnings.columnsChanged(input.path, info.width, kStrWidth);
}

void pipe(PictureReader& reader, const PictureFile& input, FileKind outputKind, const std::filesystem::path& output,
          const ConversionOptions& options)
{
    const PictureInfo& info = reader.info();
    if (options.warnings)
        warnOfInput(info, input, outputKind, *options.warnings);
    auto writer = onFile(output, [&] {
        try {
            return createWriter(outputKind, output, info.width, info.height);
        } catch (const Error& e) {
            // A writer that refuses an empty picture: the input has none to give.
            if (e.kind() == Fault::noPicture)
                throw Error(Fault::noPicture, input.path);
            throw;
        }
    });
    PinnedWriter pinned(std::move(writer), output);
    const TransferOptions transfer{options.dither};
    const bool topBitGoes = options.warnings && input.kind == FileKind::str && outputKind != FileKind::str;
    if (!topBitGoes) {
        transferPicture(reader, pinned, transfer);
        return;
    }
    TopBitCount counted(reader);
    CheckedCommit checked(pinned, [&] {
        if (counted.words() > 0)
            onFile(input.path, [&] { options.warnings->topBitDropped(input.path, counted.words(), outputKind); });
    });
    transferPicture(counted, checked, transfer);
}

}  // namespace

void convertPicture(const PictureFile& input, const PictureFile& output, const ConversionOptions& options)
{
    const auto reader = openInput(input);
    pipe(*reader, input, output.kind, output.path, options);
}

void putIntoWad(const PictureFile& picture, const std::filesystem::path& wad, const ConversionOptions& options)
{
    const auto reader = openInput(picture);
    pipe(*reader, picture, FileKind::wad, wad, options);
}

}  // namespace strview
