// The gdk-pixbuf loader as a viewer feeds it: the first two bytes seed the
// sizes of the pieces (1 byte to a few rows), the rest is the stream, fed
// through the module's own entry points until a piece is refused. Built once
// for STR and once for WAD. A picture that comes out must have the size a
// reader of the same bytes finds, and a refused stream gives none.
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "core/byte_source.h"
#include "core/errors.h"
#include "formats/registry.h"

#include <cstdint>
#include <memory>
#include <span>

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

// Rows the program's own reader finds in the bytes; -1 where it refuses them.
long long rowsFound(std::span<const std::uint8_t> bytes, int& width)
{
    try {
        const auto reader = strview::openReader(kKind, std::make_unique<strview::MemorySource>(bytes));
        width = reader->info().width;
        return reader->info().height;
    } catch (const strview::Error&) {
        return -1;
    }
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
    gpointer load = module.begin_load(nullptr, prepared, updated, &made, nullptr);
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
    int width = 0;
    const long long rows = rowsFound(stream, width);
    if (refused && (done || made))
        __builtin_trap();
    if (done != (made != nullptr) || (made && (gdk_pixbuf_get_height(made) != rows || gdk_pixbuf_get_width(made) != width)))
        __builtin_trap();
    if (made)
        g_object_unref(made);
    return 0;
}
