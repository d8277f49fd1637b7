#include "convert/bmp24_layout.h"

#include "core/bitmap.h"
#include "core/errors.h"
#include "core/file.h"
#include "formats/bmp/bmp_file.h"
#include "core/byte_source.h"

namespace strview {

std::optional<Bmp24Layout> probeStreamableBmp24(const std::filesystem::path& path)
{
    try {
        auto source = std::make_unique<FileSource>(File::openExisting(path, File::Access::ReadOnly));
        const std::uint64_t size = source->size();
        const auto reader = openBmpReader(std::move(source));
        const PictureInfo& info = reader->info();
        // Run-length files also read in 24 bits, but their pixels don't lie
        // in the file as they are (no pixel offset).
        if (!info.form.is24Bit() || info.pixelOffset == 0 || info.width == 0 || info.height == 0)
            return std::nullopt;
        // Rows that stop short are the reader's to fill with black. Within the
        // limits the rows take less than 2^31 bytes, after a 32-bit offset.
        const std::uint64_t end = info.pixelOffset + bmp24RowBytes(info.width) * static_cast<std::uint64_t>(info.height);
        if (end > size)
            return std::nullopt;
        return Bmp24Layout{info.width, info.height, reader->order() == RowOrder::topDown, info.pixelOffset};
    } catch (const Error&) {
        return std::nullopt;
    }
}

}  // namespace strview
