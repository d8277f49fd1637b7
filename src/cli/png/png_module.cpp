// PNG decoding and encoding through Qt's image I/O, behind the C face of
// png_codec.h. QImage needs no application object and no display for PNG.
#include "cli/png/png_codec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <memory>

namespace {

// Qt refuses to decode pictures over 256 MiB by default; the program's own
// limit is a picture of 1 GiB of pixel bytes, which Qt holds in 32 bits a
// pixel before it is narrowed to 24.
constexpr int kAllocationLimitMiB = 1400;

// Set once, when the module is loaded, before any thread decodes.
const bool kLimitSet = (QImageReader::setAllocationLimit(kAllocationLimitMiB), true);

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int strconv_png_decode(const unsigned char* data, std::size_t size,
                                                              StrconvPngPicture* picture)
{
    try {
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        reader.setAutoTransform(false);
        QImage image = reader.read();
        if (image.isNull())
            return 1;
        auto owned = std::make_unique<QImage>(image.convertToFormat(QImage::Format_BGR888));
        if (owned->isNull())
            return 1;
        *picture = StrconvPngPicture{owned->width(), owned->height(), static_cast<std::size_t>(owned->bytesPerLine()),
                                     owned->constBits(), owned.get()};
        owned.release();
        return 0;
    } catch (...) {
        return 1;
    }
}

__attribute__((visibility("default"))) void strconv_png_free_picture(StrconvPngPicture* picture)
{
    delete static_cast<QImage*>(picture->owner);
    picture->owner = nullptr;
    picture->pixels = nullptr;
}

__attribute__((visibility("default"))) int strconv_png_encode(const unsigned char* pixels, int width, int height,
                                                              std::size_t stride, StrconvPngBytes* bytes)
{
    try {
        const QImage image(pixels, width, height, static_cast<qsizetype>(stride), QImage::Format_BGR888);
        auto owned = std::make_unique<QByteArray>();
        QBuffer buffer(owned.get());
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image))
            return 1;
        buffer.close();
        *bytes = StrconvPngBytes{reinterpret_cast<const unsigned char*>(owned->constData()),
                                 static_cast<std::size_t>(owned->size()), owned.get()};
        owned.release();
        return 0;
    } catch (...) {
        return 1;
    }
}

__attribute__((visibility("default"))) void strconv_png_free_bytes(StrconvPngBytes* bytes)
{
    delete static_cast<QByteArray*>(bytes->owner);
    bytes->owner = nullptr;
    bytes->data = nullptr;
}

}  // extern "C"
