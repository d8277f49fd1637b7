#include "formats/str_file.h"

#include "core/draw.h"
#include "core/file.h"
#include "core/replacing_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace strview {

TBitmap readStrFile(const std::filesystem::path& path)
{
    File file = File::openExisting(path, File::Access::ReadOnly);
    const std::uint64_t height = file.size() / kStrRowBytes;
    // The picture is made before anything is read, so a file too large for a
    // picture is refused by its size alone. The rows go straight into it.
    TBitmap picture = TBitmap::forOverwrite(PixelForm::rgb15(), kStrWidth, static_cast<std::int64_t>(
        std::min<std::uint64_t>(height, static_cast<std::uint64_t>(kMaxDimension) + 1)));
    if (!picture.isEmpty())
        file.read(picture.mutableBits(), picture.byteCount());
    file.close();
    return picture;
}

void writeStrFile(const std::filesystem::path& path, const TBitmap& picture)
{
    ReplacingFile out(path);
    const int height = picture.height();
    if (picture.form().is15Bit() && picture.width() == kStrWidth) {
        // Already in the file's layout: the rows go out as they are.
        out.file().write(picture.bits(), picture.byteCount());
    } else if (height > 0) {
        // Converted a band of rows at a time, so a tall picture needs no second copy.
        constexpr int kBandRows = 64;
        const PixelForm form = PixelForm::rgb15();
        std::vector<std::uint8_t> band(kStrRowBytes * kBandRows);
        for (int y = 0; y < height; y += kBandRows) {
            const int rows = std::min(kBandRows, height - y);
            std::memset(band.data(), 0xFF, band.size());  // white where the picture is narrower
            drawRegion(PixelTarget{&form, kStrWidth, rows, kStrRowBytes, band.data()}, picture, 0, y);
            out.file().write(band.data(), kStrRowBytes * static_cast<std::size_t>(rows));
        }
    }
    out.commit();
}

}  // namespace strview
