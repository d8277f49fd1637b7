#pragma once
// The plain C face of the PNG module, strconv-png.so. strconv loads it only
// when a .png file is involved, so that converting STR, WAD and BMP files
// never loads Qt: the module holds Qt's image I/O, which needs no display.
// Nothing C++ crosses the boundary, and nothing is thrown across it.

#include <cstddef>

extern "C" {

// A picture of 3 bytes a pixel (blue, green, red), rows from the top down,
// `stride` bytes apart. Its memory is the module's, until given back.
struct StrconvPngPicture {
    int width;
    int height;
    std::size_t stride;
    const unsigned char* pixels;
    void* owner;
};

// An encoded PNG file's bytes, the module's until given back.
struct StrconvPngBytes {
    const unsigned char* data;
    std::size_t size;
    void* owner;
};

// 0 when the bytes are a PNG file that decoded; the picture is then filled in.
int strconv_png_decode(const unsigned char* data, std::size_t size, StrconvPngPicture* picture);
void strconv_png_free_picture(StrconvPngPicture* picture);

// 0 when the rows were encoded; the bytes are then filled in.
int strconv_png_encode(const unsigned char* pixels, int width, int height, std::size_t stride, StrconvPngBytes* bytes);
void strconv_png_free_bytes(StrconvPngBytes* bytes);

// The names the loader looks up, with their types.
using StrconvPngDecode = decltype(&strconv_png_decode);
using StrconvPngFreePicture = decltype(&strconv_png_free_picture);
using StrconvPngEncode = decltype(&strconv_png_encode);
using StrconvPngFreeBytes = decltype(&strconv_png_free_bytes);
}
