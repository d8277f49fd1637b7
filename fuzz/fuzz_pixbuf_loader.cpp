// SPDX-License-Identifier: MIT
// The gdk-pixbuf loader as a viewer feeds it: the first two bytes seed the
// sizes of the pieces (1 byte to a few rows), the rest is the stream, fed
// through the module's own entry points until a piece is refused. Built once
// for STR and once for WAD. A picture that comes out must hold the pixels a
// reader of the same bytes finds; a stream such a reader reads whole must
// come out; a piece refused gives no picture at all. (A WAD block cut short
// is prepared before it is refused at the end, as a viewer shows what came.)
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "core/byte_source.h"
#include "core/errors.h"
#include "core/picture.h"
#include "formats/registry.h"
#include "plugins/common/rgb_rows.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

extern "C" void fill_vtable(GdkPixbufModule* module);

namespace {

#ifdef STRVIEW_PIXBUF_WAD
constexpr strview::FileKind kKind = strview::FileKind::wad;
#else
constexpr strview::FileKind kKind = strview::FileKind::str;
#endif

void prepared(GdkPixbuf* pixbuf, GdkPixbufAnimation*, gpointer made)
{
    *static_cast<GdkPixbuf**>(made) = GDK_PIXBUF(g_object_ref(pixbuf));
}

void updated(GdkPixbuf*, int, int, int, int, gpointer) {}

// A WAD's pixbuf is made as soon as its block size has come, before any row,
// so a few bytes can ask for up to the window's 1 GiB: this viewer asks for
// no picture over 64 MiB, within the fuzzer's memory limit, and the load
// ends there ("Only the size was asked for").
void sized(int* width, int* height, gpointer)
{
    if (std::int64_t{*width} * *height * 3 > (std::int64_t{64} << 20))
        *width = *height = 0;
}

// What the program's own reader makes of the bytes: its picture as red,
// green, blue, row after row; -1 rows where it refuses them.
struct Found {
    long long rows = -1;
    int width = 0;
    std::vector<std::uint8_t> rgb;
};

Found readerFinds(std::span<const std::uint8_t> bytes)
{
    Found found;
    try {
        const auto reader = strview::openReader(kKind, std::make_unique<strview::MemorySource>(bytes));
        found.width = reader->info().width;
        found.rows = reader->info().height;
        if (strview::withinPictureLimits(24, found.width, found.rows)) {
            const auto stride = static_cast<std::size_t>(found.width) * 3;
            found.rgb.resize(stride * static_cast<std::size_t>(found.rows));
            strview::plugin::readRgbRows(
                *reader, [&](int y) { return found.rgb.data() + stride * static_cast<std::size_t>(y); });
        }
    } catch (const strview::Error&) {
        found.rows = -1;
    }
    return found;
}

bool samePixels(GdkPixbuf* pixbuf, const Found& found)
{
    if (gdk_pixbuf_get_height(pixbuf) != found.rows || gdk_pixbuf_get_width(pixbuf) != found.width)
        return false;
    const auto stride = static_cast<std::size_t>(found.width) * 3;
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (long long y = 0; y < found.rows; ++y)
        if (std::memcmp(pixels +
                            static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf)) * static_cast<std::size_t>(y),
                        found.rgb.data() + stride * static_cast<std::size_t>(y), stride) != 0)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    static GdkPixbufModule module = [] {
        GdkPixbufModule m{};
        fill_vtable(&m);
        return m;
    }();
    unsigned seed = data[0] | data[1] << 8;
    const std::span<const std::uint8_t> stream(data + 2, size - 2);

    GdkPixbuf* made = nullptr;
    gpointer load = module.begin_load(sized, prepared, updated, &made, nullptr);
    if (!load)
        __builtin_trap();
    bool refused = false;
    for (std::size_t at = 0; at < stream.size() && !refused;) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t piece = std::min<std::size_t>(1 + (seed >> 16) % 3000, stream.size() - at);
        GError* error = nullptr;
        refused = !module.load_increment(load, stream.data() + at, static_cast<guint>(piece), &error);
        if (refused != (error != nullptr))
            __builtin_trap();
        if (error)
            g_error_free(error);
        at += piece;
    }
    GError* error = nullptr;
    const bool done = module.stop_load(load, &error);
    if (error)
        g_error_free(error);
    const Found found = readerFinds(stream);
    if (refused && (done || made))
        __builtin_trap();
    if (done && (!made || !samePixels(made, found)))
        __builtin_trap();
    if (!done && found.rows > 0 && std::int64_t{found.width} * found.rows * 3 <= (std::int64_t{64} << 20))
        __builtin_trap();
    if (made)
        g_object_unref(made);
    return 0;
}
