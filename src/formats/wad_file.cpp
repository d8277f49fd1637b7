#include "formats/wad_file.h"

#include "core/errors.h"

namespace strview {

TBitmap readWadFile(const std::filesystem::path&)
{
    throw Error("Read beyond end of file");
}

void writeIntoWadFile(const std::filesystem::path&, const TBitmap&)
{
    throw Error("Read beyond end of file");
}

}  // namespace strview
