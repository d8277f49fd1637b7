// SPDX-License-Identifier: MIT
// A gdk-pixbuf loader for one of the two game formats, so that eog, gThumb
// and every program that opens pictures through gdk-pixbuf show them. A
// loader serves one format and is told nothing of the file's name, so the
// same source is built twice: STRVIEW_PIXBUF_WAD picks the WAD block, its
// absence STR files. Read-only; the formats' readers do all the reading, and
// no exception ever leaves this file: a refused file is a GError.

#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "core/errors.h"
#include "formats/format_names.h"
#include "formats/registry.h"
#include "plugins/common/rgb_rows.h"
#include "plugins/common/streamed_rows.h"
#include "plugins/gdk-pixbuf/stream_source.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <optional>

namespace {

using namespace strview;

// The names are the formats' own (formats/format_names.h), as the desktop's
// files give them.
#ifdef STRVIEW_PIXBUF_WAD
constexpr FileKind kKind = FileKind::wad;
constexpr const char* kName = "tomb-raider-wad";
constexpr const char* kDescription = STRVIEW_WAD_DESCRIPTION;
constexpr const char* kMimeType = STRVIEW_WAD_MIME_TYPE;
constexpr const char* kExtension = STRVIEW_WAD_EXTENSION;
#else
constexpr FileKind kKind = FileKind::str;
constexpr const char* kName = "tomb-raider-str";
constexpr const char* kDescription = STRVIEW_STR_DESCRIPTION;
constexpr const char* kMimeType = STRVIEW_STR_MIME_TYPE;
constexpr const char* kExtension = STRVIEW_STR_EXTENSION;
#endif

// What the caller of an incremental load wants told, and what came so far:
// the rows decoded as they come. A WAD file's block says its size, so its
// pixbuf is made once the table has passed and filled row by row; an STR
// file's height is its length, so its pixbuf is made at the end from them.
struct Load {
    GdkPixbufModuleSizeFunc sizeFunc = nullptr;
    GdkPixbufModulePreparedFunc preparedFunc = nullptr;
    GdkPixbufModuleUpdatedFunc updatedFunc = nullptr;
    gpointer userData = nullptr;
    std::optional<plugin::StreamedRows> rows;
    // Made as soon as the stream tells its size; this reference is the
    // load's, the caller keeps its own from the prepared callback.
    GdkPixbuf* pixbuf = nullptr;
    // Once a piece is refused, nothing more is taken and nothing decoded:
    // every later call says why, as the first did.
    GError* refusal = nullptr;

    ~Load()
    {
        if (pixbuf)
            g_object_unref(pixbuf);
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
void askSize(const Load& load, int width, int height)
{
    if (load.sizeFunc) {
        load.sizeFunc(&width, &height, load.userData);
        if (width == 0 || height == 0)
            throw SizeOnly{};
    }
}

// A new pixbuf (one reference, the caller's) holding the picture of a file
// read in place.
GdkPixbuf* decode(std::unique_ptr<ByteSource> source)
{
    const auto reader = openReader(kKind, std::move(source));
    const PictureInfo& info = reader->info();
    if (info.width <= 0 || info.height <= 0)
        throw Error(Refusal::noWholeRow, {});
    // The readers check only a picture's dimensions; a whole picture is held
    // here, so it must be one the window would hold.
    requirePictureLimits(24, info.width, info.height);
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, info.width, info.height);
    if (!pixbuf)
        throw Error(Fault::outOfMemory);
    try {
        guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
        plugin::readRgbRows(*reader, [&](int y) { return pixels + stride * static_cast<std::size_t>(y); });
    } catch (...) {
        g_object_unref(pixbuf);
        throw;
    }
    return pixbuf;
}

GdkPixbuf* loadStream(FILE* stream, GError** error)
{
    GdkPixbuf* pixbuf = nullptr;
    guarded(error, [&] { pixbuf = decode(plugin::streamSource(stream)); });
    return pixbuf;
}

// The pixbuf of a picture whose size the stream's start told: made and
// handed to the caller before its rows come.
plugin::StreamedRows::Target preparePixbuf(Load& load, int width, int height)
{
    askSize(load, width, height);
    load.pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    if (!load.pixbuf)
        throw Error(Fault::outOfMemory);
    if (load.preparedFunc)
        load.preparedFunc(load.pixbuf, nullptr, load.userData);
    return {gdk_pixbuf_get_pixels(load.pixbuf), static_cast<std::size_t>(gdk_pixbuf_get_rowstride(load.pixbuf))};
}

gpointer beginLoad(GdkPixbufModuleSizeFunc sizeFunc, GdkPixbufModulePreparedFunc preparedFunc,
                   GdkPixbufModuleUpdatedFunc updatedFunc, gpointer userData, GError** error)
{
    Load* load = nullptr;
    guarded(error, [&] {
        auto made = std::make_unique<Load>();
        made->sizeFunc = sizeFunc;
        made->preparedFunc = preparedFunc;
        made->updatedFunc = updatedFunc;
        made->userData = userData;
        Load* const to = made.get();
        made->rows.emplace(
            kKind, [to](int width, int height) { return preparePixbuf(*to, width, height); },
            [to](int top, int count) {
                if (to->updatedFunc)
                    to->updatedFunc(to->pixbuf, 0, top, gdk_pixbuf_get_width(to->pixbuf), count, to->userData);
            });
        load = made.release();
    });
    return load;
}

gboolean loadIncrement(gpointer context, const guchar* bytes, guint size, GError** error)
{
    auto* load = static_cast<Load*>(context);
    if (refusedBefore(*load, error))
        return FALSE;
    GError* failure = nullptr;
    const bool taken = guarded(&failure, [&] { load->rows->add(bytes, size); });
    if (!taken) {
        // gdk-pixbuf stops the load at once, and the rows held are let go now.
        load->refusal = g_error_copy(failure);
        g_propagate_error(error, failure);
        load->rows.reset();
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
    plugin::StreamedRows& rows = *load.rows;
    if (rows.height() == 0)
        throw Error(Refusal::noWholeRow, {});
    askSize(load, rows.width(), rows.height());
    const int width = rows.width(), height = rows.height();
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rows.release(), GDK_COLORSPACE_RGB, FALSE, 8, width, height, width * 3,
                                                 freeRows, nullptr);
    if (load.preparedFunc)
        load.preparedFunc(pixbuf, nullptr, load.userData);
    if (load.updatedFunc)
        load.updatedFunc(pixbuf, 0, 0, width, height, load.userData);
    return pixbuf;
}

gboolean stopLoad(gpointer context, GError** error)
{
    const std::unique_ptr<Load> load(static_cast<Load*>(context));
    // A refused stream's rows are gone: nothing to decode.
    if (refusedBefore(*load, error))
        return FALSE;
    return guarded(error, [&] {
        // A WAD block whose rows did not all come: its pixbuf keeps what came.
        load->rows->finish();
        if (load->rows->madeTarget())
            return;
        // The loader keeps its own reference from the prepared callback.
        g_object_unref(streamedPixbuf(*load));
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
