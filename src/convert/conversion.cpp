#include "convert/conversion.h"

#include "formats/registry.h"
#include "convert/pinned.h"
#include "convert/standard_input.h"
#include "formats/transfer.h"

namespace strview {

std::unique_ptr<PictureReader> openInput(const PictureFile& input)
{
    return onFile(input.path, [&]() -> std::unique_ptr<PictureReader> {
        auto reader = input.isStandardStream() ? openReader(input.kind, readStandardInput())
                                               : openReader(input.kind, input.path);
        return std::make_unique<PinnedReader>(std::move(reader), input.path);
    });
}

namespace {

void pipe(PictureReader& reader, const PictureFile& input, FileKind outputKind, const std::filesystem::path& output)
{
    const PictureInfo& info = reader.info();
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
    transferPicture(reader, pinned);
}

}  // namespace

void convertPicture(const PictureFile& input, const PictureFile& output, WarningSink& warnings)
{
    const auto reader = openInput(input);
    warnOfInput(reader->info(), input.path, warnings);
    pipe(*reader, input, output.kind, output.path);
}

void putIntoWad(const PictureFile& picture, const std::filesystem::path& wad, WarningSink& warnings)
{
    const auto reader = openInput(picture);
    warnOfInput(reader->info(), picture.path, warnings);
    pipe(*reader, picture, FileKind::wad, wad);
}

}  // namespace strview
