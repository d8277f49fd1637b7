#include "formats/bmp_file.h"

#include "core/errors.h"

namespace strview {

TBitmap readBmpFile(const std::filesystem::path&)
{
    throw Error("Bitmap image is not valid");
}

void writeBmpFile(const std::filesystem::path&, const TBitmap&)
{
    throw Error("Stream write error");
}

}  // namespace strview
