#include "convert/conversion.h"

#include "convert/pinned.h"
#include "convert/standard_input.h"
#include "formats/registry.h"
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

void convertFile(const PictureFile& input, const PictureFile& output)
{
    const auto reader = openInput(input);
    const PictureInfo& info = reader->info();
    const auto create = [&] {
        try {
            return createWriter(output.kind, output.path, info.width, info.height);
        } catch (const Error& e) {
            // A writer that refuses an empty picture: the input has none to give.
            if (e.kind() == Fault::noPicture)
                throw Error(Fault::noPicture, input.path);
            throw;
        }
    };
    PinnedWriter writer(onFile(output.path, create), output.path);
    transferPicture(*reader, writer);
}

}  // namespace strview
