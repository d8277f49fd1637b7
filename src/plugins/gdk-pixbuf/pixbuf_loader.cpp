// A gdk-pixbuf loader for one of the two game formats, so that eog, gThumb
// and every program that opens pictures through gdk-pixbuf show them. A
// loader serves one format and is told nothing of the file's name, so the
// same source is built twice: STRVIEW_PIXBUF_WAD picks the WAD block, its
// absence STR files. Read-only; the formats' readers do all the reading, and
// no exception ever leaves this file: a refused file is a GError.

#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "core/errors.h"
#include "formats/registry.h"
#include "plugins/common/rgb_rows.h"
#include "plugins/common/stream_bytes.h"
#include "plugins/common/streamed_rows.h"
#include "plugins/gdk-pixbuf/stream_source.h"

#include <cstdlib>
#include <new>
#include <vector>

namespace {

using namespace strview;

#ifdef STRVIEW_PIXBUF_WAD
constexpr FileKind kKind = FileKind::wad;
constexpr const char* kName = "tomb-raider-wad";
constexpr const char* kDescription = "Tomb Raider WAD texture block";
constexpr const char* kMimeType = "application/x-tomb-raider-wad";
constexpr const char* kExtension = "wad";
#else
constexpr FileKind kKind = FileKind::str;
constexpr const char* kName = "tomb-raider-str";
constexpr const char* kDescription = "Tomb Raider STR picture";
constexpr const char* kMimeType = "application/x-tomb-raider-str";
constexpr const char* kExtension = "str";
#endif

// What the caller of an incremental load wants told, and what came so far:
// an STR file's rows decoded as they come (its height is its length, so the
// picture is made at the end from them); a WAD file's bytes, held until its
// block is whole.
struct Load {
    GdkPixbufModuleSizeFunc sizeFunc = nullptr;
    GdkPixbufModulePreparedFunc preparedFunc = nullptr;
    GdkPixbufModuleUpdatedFunc updatedFunc = nullptr;
    gpointer userData = nullptr;
    std::vector<std::uint8_t> bytes;
    plugin::StreamedRows rows{kKind};
    // Once a piece is refused, nothing more is taken and nothing decoded:
    // every later call says why, as the first did.
    GError* refusal = nullptr;

    ~Load()
    {
        if (refusal)
            g_error_free(refusal);
    }
};

// Whether the load was refused already, telling why again if so.
bool refusedBefore(const Load& load, GError** error)
{
    if (!load.refusal)
        return false;
    g_propagate_error(error, g_error_copy(load.refusal));
    return true;
}

// The caller only wanted the size (gdk_pixbuf_get_file_info): not a failure
// of the file, but the load ends there.
struct SizeOnly {};

void setError(GError** error, GdkPixbufError code, const char* message)
{
    g_set_error_literal(error, GDK_PIXBUF_ERROR, code, message);
}

// Catches whatever the reading raised and tells it as a GError.
template <typename Work>
bool guarded(GError** error, Work&& work)
{
    try {
        work();
        return true;
    } catch (const SizeOnly&) {
        setError(error, GDK_PIXBUF_ERROR_FAILED, "Only the size was asked for");
    } catch (const Error& failure) {
        const bool memory = failure.kind() == Fault::outOfResources || failure.kind() == Fault::outOfMemory;
        setError(error, memory ? GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY : GDK_PIXBUF_ERROR_CORRUPT_IMAGE,
                 failure.message().c_str());
    } catch (const std::bad_alloc&) {
        setError(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, kOutOfMemory);
    } catch (const std::exception& failure) {
        setError(error, GDK_PIXBUF_ERROR_FAILED, failure.what());
    } catch (...) {
        setError(error, GDK_PIXBUF_ERROR_FAILED, "Unknown failure");
    }
    return false;
}

// Tells the caller of an incremental load the picture's size, which it may
// answer by asking for no more.
void askSize(const Load* load, int width, int height)
{
    if (load && load->sizeFunc) {
        load->sizeFunc(&width, &height, load->userData);
        if (width == 0 || height == 0)
            throw SizeOnly{};
    }
}

// A new pixbuf (one reference, the caller's) holding the picture; the
// callbacks of an incremental load told of it as it fills.
GdkPixbuf* decode(std::unique_ptr<ByteSource> source, const Load* load)
{
    const auto reader = openReader(kKind, std::move(source));
    const PictureInfo& info = reader->info();
    if (info.width <= 0 || info.height <= 0)
        throw Error(Refusal::noWholeRow, {});
    // The readers check only a picture's dimensions; a whole picture is held
    // here, so it must be one the window would hold.
    requirePictureLimits(24, info.width, info.height);
    askSize(load, info.width, info.height);
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, info.width, info.height);
    if (!pixbuf)
        throw Error(Fault::outOfMemory);
    try {
        if (load && load->preparedFunc)
            load->preparedFunc(pixbuf, nullptr, load->userData);
        guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
        plugin::readRgbRows(
            *reader, [&](int y) { return pixels + stride * static_cast<std::size_t>(y); },
            [&](int top, int count) {
                if (load && load->updatedFunc)
                    load->updatedFunc(pixbuf, 0, top, info.width, count, load->userData);
            });
    } catch (...) {
        g_object_unref(pixbuf);
        throw;
    }
    return pixbuf;
}

GdkPixbuf* loadStream(FILE* stream, GError** error)
{
    GdkPixbuf* pixbuf = nullptr;
    guarded(error, [&] { pixbuf = decode(plugin::streamSource(stream), nullptr); });
    return pixbuf;
}

gpointer beginLoad(GdkPixbufModuleSizeFunc sizeFunc, GdkPixbufModulePreparedFunc preparedFunc,
                   GdkPixbufModuleUpdatedFunc updatedFunc, gpointer userData, GError** error)
{
    Load* load = nullptr;
    guarded(error, [&] {
        load = new Load;
        load->sizeFunc = sizeFunc;
        load->preparedFunc = preparedFunc;
        load->updatedFunc = updatedFunc;
        load->userData = userData;
    });
    return load;
}

gboolean loadIncrement(gpointer context, const guchar* bytes, guint size, GError** error)
{
    auto* load = static_cast<Load*>(context);
    if (refusedBefore(*load, error))
        return FALSE;
    GError* failure = nullptr;
    const bool taken = guarded(&failure, [&] {
        if (kKind == FileKind::str)
            load->rows.add(bytes, size);
        else
            plugin::holdMore(load->bytes, bytes, size);
    });
    if (!taken) {
        // gdk-pixbuf stops the load at once, and what came is let go now.
        load->refusal = g_error_copy(failure);
        g_propagate_error(error, failure);
        load->rows = plugin::StreamedRows(kKind);
        std::vector<std::uint8_t>().swap(load->bytes);
    }
    return taken;
}

void freeRows(guchar* pixels, gpointer)
{
    std::free(pixels);
}

// The STR rows decoded as they came, as a pixbuf that takes their memory.
GdkPixbuf* streamedPixbuf(Load& load)
{
    plugin::StreamedRows& rows = load.rows;
    if (rows.height() == 0)
        throw Error(Refusal::noWholeRow, {});
    askSize(&load, rows.width(), rows.height());
    const int width = rows.width(), height = rows.height();
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rows.release(), GDK_COLORSPACE_RGB, FALSE, 8, width, height,
                                                 width * 3, freeRows, nullptr);
    if (load.preparedFunc)
        load.preparedFunc(pixbuf, nullptr, load.userData);
    if (load.updatedFunc)
        load.updatedFunc(pixbuf, 0, 0, width, height, load.userData);
    return pixbuf;
}

gboolean stopLoad(gpointer context, GError** error)
{
    const std::unique_ptr<Load> load(static_cast<Load*>(context));
    // A refused stream's bytes are gone: nothing to decode.
    if (refusedBefore(*load, error))
        return FALSE;
    return guarded(error, [&] {
        GdkPixbuf* pixbuf = kKind == FileKind::str
                                ? streamedPixbuf(*load)
                                : decode(std::make_unique<plugin::HeldBytes>(std::move(load->bytes)), load.get());
        // The loader keeps its own reference from the prepared callback.
        g_object_unref(pixbuf);
    });
}

}  // namespace

extern "C" {

G_MODULE_EXPORT void fill_vtable(GdkPixbufModule* module)
{
    module->load = loadStream;
    module->begin_load = beginLoad;
    module->load_increment = loadIncrement;
    module->stop_load = stopLoad;
}

G_MODULE_EXPORT void fill_info(GdkPixbufFormat* info)
{
    // Neither format carries a mark of its own: the file's type (from its
    // extension) picks the loader.
    static GdkPixbufModulePattern signature[] = {{nullptr, nullptr, 0}};
    static gchar* mimeTypes[] = {const_cast<gchar*>(kMimeType), nullptr};
    static gchar* extensions[] = {const_cast<gchar*>(kExtension), nullptr};
    info->name = const_cast<gchar*>(kName);
    info->signature = signature;
    info->domain = nullptr;
    info->description = const_cast<gchar*>(kDescription);
    info->mime_types = mimeTypes;
    info->extensions = extensions;
    info->flags = GDK_PIXBUF_FORMAT_THREADSAFE;
    info->disabled = FALSE;
    info->license = const_cast<gchar*>("other");
}

}  // extern "C"
