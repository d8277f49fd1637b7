#include "convert/bmp24_layout.h"

#include "core/bitmap.h"
#include "core/errors.h"
#include "core/file.h"
#include "formats/bmp_header.h"
#include "core/byte_source.h"

namespace strview {

std::optional<Bmp24Layout> probeStreamableBmp24(const std::filesystem::path& path)
{
    try {
        FileSource source(File::openExisting(path, File::Access::ReadOnly));
        if (source.size() == 0)
            return std::nullopt;
        const bmp::Layout layout = bmp::readLayout(source);
        if (layout.coding != bmp::Coding::plain || !layout.form.is24Bit() || layout.width == 0 ||
            layout.height == 0 || !withinPictureLimits(24, layout.width, layout.height))
            return std::nullopt;
        // Rows that stop short are the reader's to fill with black. Within the
        // limits the rows take less than 2^31 bytes, after a 32-bit offset.
        const std::uint64_t end = layout.pixelOffset + layout.fileRowBytes * static_cast<std::uint64_t>(layout.height);
        if (end > source.size())
            return std::nullopt;
        return Bmp24Layout{static_cast<int>(layout.width), static_cast<int>(layout.height), layout.topDown,
                           layout.pixelOffset};
    } catch (const Error&) {
        return std::nullopt;
    }
}

}  // namespace strview
