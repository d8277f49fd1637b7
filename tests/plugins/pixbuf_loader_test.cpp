// SPDX-License-Identifier: MIT
// The gdk-pixbuf loaders as eog and gThumb meet them: run with
// GDK_PIXBUF_MODULE_FILE at a cache made by gdk-pixbuf-query-loaders and our
// file types in XDG_DATA_DIRS (desktop_test.sh sets both up).

#include "viewer_cases.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator serves the heap then (GCC ships no header of it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace strview::test {
namespace {

constexpr const char* kWadType = "application/x-tomb-raider-wad";

// Heap memory in use by the whole process, from the allocator that serves it.
std::size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// GdkPixbuf's complaints of a loader's mistakes (rows told done before their
// pixbuf was prepared, say), counted so a test can require none.
int gdkPixbufComplaints()
{
    static int count = 0;
    static const bool listening = [] {
        g_log_set_handler(
            "GdkPixbuf", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
            [](const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
                ++count;
                ADD_FAILURE() << message;
            },
            nullptr);
        return true;
    }();
    (void)listening;
    return count;
}

// What a loader told its caller as the pieces came.
struct Told {
    int prepared = 0;
    int rowsUpdated = 0;  // the bottom of the lowest rows said to be done
};

GdkPixbufLoader* listenedLoader(const char* type, Told& told)
{
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_mime_type(type, &error);
    EXPECT_NE(loader, nullptr) << type << ": " << (error ? error->message : "");
    if (!loader)
        return nullptr;
    g_signal_connect(loader, "area-prepared",
                     G_CALLBACK(+[](GdkPixbufLoader*, gpointer data) { ++static_cast<Told*>(data)->prepared; }), &told);
    g_signal_connect(loader, "area-updated",
                     G_CALLBACK(+[](GdkPixbufLoader*, int, int y, int, int height, gpointer data) {
                         auto* t = static_cast<Told*>(data);
                         t->rowsUpdated = std::max(t->rowsUpdated, y + height);
                     }),
                     &told);
    return loader;
}

// The picture of a WAD file of no entries with that block, as Open WAD reads it.
Picture wadPictureOf(const fixture::Bytes& block)
{
    return readPicture(FileKind::wad, std::make_unique<MemorySource>(fixture::Wad{.block = block}.build())).picture;
}

// A failed ASSERT leaves only this function, so the caller carries on and must still cope with a
// null pixbuf.
void expectSamePixels(GdkPixbuf* pixbuf, const Picture& expected, const std::string& name)
{
    ASSERT_NE(pixbuf, nullptr) << name;
    ASSERT_EQ(gdk_pixbuf_get_width(pixbuf), expected.width()) << name;
    ASSERT_EQ(gdk_pixbuf_get_height(pixbuf), expected.height()) << name;
    // The 3 * x below relies on there being no alpha channel.
    ASSERT_EQ(gdk_pixbuf_get_n_channels(pixbuf), 3) << name;
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            // Rows are stepped by the stride, which may be larger than 3 times the width.
            const guchar* p = pixels + y * stride + 3 * x;
            const Bgr c = expected.pixel(x, y);
            // A pixbuf stores red, green, blue and Bgr takes blue first, hence the reversed
            // indexes.
            ASSERT_EQ((Bgr{p[2], p[1], p[0]}), c) << name << " pixel " << x << ", " << y;
        }
}

TEST(PixbufLoader, OpensFilesByNameAndInPiecesPixelForPixel)
{
    ScratchFolder folder;
    for (const ViewerCase& c : viewerCases()) {
        const auto path = folder.write(c);
        const Picture expected = readPicture(kindOfCase(path), path).picture;

        GError* error = nullptr;
        GdkPixbuf* byName = gdk_pixbuf_new_from_file(path.c_str(), &error);
        EXPECT_EQ(error, nullptr) << c.name << ": " << (error ? error->message : "");
        expectSamePixels(byName, expected, c.name + " by name");
        if (byName)
            g_object_unref(byName);

        // As a viewer feeds it: by the file's type, in pieces of odd sizes.
        const char* type =
            kindOfCase(path) == FileKind::str ? "application/x-tomb-raider-str" : "application/x-tomb-raider-wad";
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_mime_type(type, &error);
        ASSERT_NE(loader, nullptr) << type;
        for (std::size_t at = 0; at < c.bytes.size(); at += 4099)
            ASSERT_TRUE(gdk_pixbuf_loader_write(loader, c.bytes.data() + at,
                                                std::min<std::size_t>(4099, c.bytes.size() - at), &error));
        ASSERT_TRUE(gdk_pixbuf_loader_close(loader, &error)) << (error ? error->message : "");
        expectSamePixels(gdk_pixbuf_loader_get_pixbuf(loader), expected, c.name + " in pieces");
        g_object_unref(loader);

        int width = 0, height = 0;
        ASSERT_NE(gdk_pixbuf_get_file_info(path.c_str(), &width, &height), nullptr) << c.name;
        EXPECT_EQ(width, expected.width());
        EXPECT_EQ(height, expected.height());
    }
}

TEST(PixbufLoader, RefusesHostileFilesWithAnError)
{
    ScratchFolder folder;
    for (const ViewerCase& c : hostileCases()) {
        const auto path = folder.write(c);
        GError* error = nullptr;
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
        EXPECT_EQ(pixbuf, nullptr) << c.name;
        ASSERT_NE(error, nullptr) << c.name;
        g_error_free(error);
    }
    for (const auto& path : hostileNames(folder)) {
        GError* error = nullptr;
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
        EXPECT_EQ(pixbuf, nullptr) << path;
        ASSERT_NE(error, nullptr) << path;
        g_error_free(error);
    }
}

// As a viewer feeds a file: an STR's rows as they come, whatever the pieces
// (one byte, a part of a row, several rows), a partial last row left out.
TEST(PixbufLoader, AnStrFedInPiecesOfAnySizeIsItsRows)
{
    const fixture::Bytes bytes = fixture::strFile(7, 300);
    const Picture expected = readPicture(FileKind::str, std::make_unique<MemorySource>(bytes)).picture;
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{7}, std::size_t{1279}, std::size_t{1281}, std::size_t{4096}}) {
        GError* error = nullptr;
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_mime_type("application/x-tomb-raider-str", &error);
        ASSERT_NE(loader, nullptr);
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            ASSERT_TRUE(gdk_pixbuf_loader_write(loader, bytes.data() + at, std::min(piece, bytes.size() - at), &error))
                << piece;
        ASSERT_TRUE(gdk_pixbuf_loader_close(loader, &error)) << (error ? error->message : "");
        expectSamePixels(gdk_pixbuf_loader_get_pixbuf(loader), expected, "pieces of " + std::to_string(piece));
        g_object_unref(loader);
    }
}

// A file decoded as its bytes come, in pieces of any size (one byte, across
// the WAD table's fields, a part of a row, several rows), with Open Str's
// and Open WAD's pixels: a WAD's pixbuf prepared and its rows told done
// before the last piece; an STR's, whose height is its length, only at the
// end, as before.
TEST(PixbufLoader, AFileFedInPiecesIsDecodedAsItComes)
{
    struct Case {
        const char* type;
        FileKind kind;
        fixture::Bytes bytes;
        std::size_t firstRow;  // where the rows start, for a WAD
    };
    const Case cases[] = {
        {kWadType, FileKind::wad, fixture::wadFile(5, 300, 100, 50), 12 + 8 * 5},
        {"application/x-tomb-raider-str", FileKind::str, fixture::strFile(7, 300), 0},
    };
    const int complaints = gdkPixbufComplaints();
    for (const Case& c : cases) {
        const Picture expected = readPicture(c.kind, std::make_unique<MemorySource>(c.bytes)).picture;
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{767}, std::size_t{769},
                                        std::size_t{4096}, std::size_t{65536}}) {
            const std::string name = std::string(c.type) + " in pieces of " + std::to_string(piece);
            Told told;
            GdkPixbufLoader* loader = listenedLoader(c.type, told);
            ASSERT_NE(loader, nullptr);
            GError* error = nullptr;
            const std::size_t last = (c.bytes.size() - 1) / piece * piece;
            for (std::size_t at = 0; at < last; at += piece)
                ASSERT_TRUE(gdk_pixbuf_loader_write(loader, c.bytes.data() + at, piece, &error)) << name;
            const bool wad = c.kind == FileKind::wad;
            EXPECT_EQ(told.prepared, wad ? 1 : 0) << name;
            const auto rowsCome = static_cast<int>(std::min<std::size_t>((last - c.firstRow) / 768, 300));
            EXPECT_EQ(told.rowsUpdated, wad ? rowsCome : 0) << name;
            ASSERT_TRUE(gdk_pixbuf_loader_write(loader, c.bytes.data() + last, c.bytes.size() - last, &error)) << name;
            ASSERT_TRUE(gdk_pixbuf_loader_close(loader, &error)) << name << ": " << (error ? error->message : "");
            EXPECT_EQ(told.prepared, 1) << name;
            EXPECT_EQ(told.rowsUpdated, expected.height()) << name;
            expectSamePixels(gdk_pixbuf_loader_get_pixbuf(loader), expected, name);
            g_object_unref(loader);
        }
    }
    EXPECT_EQ(gdkPixbufComplaints(), complaints);
}

// What a streamed WAD is refused with, and when: at once where its block
// makes no picture the window holds, with nothing prepared or decoded; at
// the end where the table or the block's rows did not all come, with the
// messages Open WAD gives a file cut there, and with no pixbuf made where
// the bytes that came could never hold the block they promise.
TEST(PixbufLoader, AWadStreamIsRefusedWhereItsBlockGoesWrong)
{
    const fixture::Bytes rows = fixture::patternBytes(768 * 4);
    const auto cut = [](fixture::Bytes bytes, std::size_t n) {
        bytes.resize(n);
        return bytes;
    };
    struct Case {
        std::string name;
        fixture::Bytes bytes;
        bool refusedAtOnce;
        int prepared;
        std::string message;
    };
    const Case cases[] = {
        {"over the limits", fixture::Wad{.blockSize = 0xFFFFFFFF, .block = rows}.build(), true, 0,
         "Out of system resources"},
        {"no whole row", fixture::Wad{.block = fixture::Bytes(767)}.build(), true, 0,
         "The file holds no whole row of pixels"},
        {"cut in the table", cut(fixture::Wad{.entries = fixture::wadEntries(3), .block = rows}.build(), 20), false, 0,
         "Read beyond end of file"},
        {"cut in the block", fixture::Wad{.blockSize = 768 * 5, .block = rows}.build(), false, 1,
         "Read beyond end of file"},
        // 100,000 rows promised by a few KiB: their pixbuf is never made.
        {"far larger than its bytes", fixture::Wad{.blockSize = 768 * 100000, .block = rows}.build(), false, 0,
         "Read beyond end of file"},
    };
    for (const Case& c : cases) {
        Told told;
        GdkPixbufLoader* loader = listenedLoader(kWadType, told);
        ASSERT_NE(loader, nullptr);
        GError* error = nullptr;
        // The first piece holds the table and its block size; the rest come row by row.
        const std::size_t first = std::min<std::size_t>(c.bytes.size(), c.name == "cut in the table" ? 20 : 12);
        bool taken = gdk_pixbuf_loader_write(loader, c.bytes.data(), first, &error);
        for (std::size_t at = first; taken && at < c.bytes.size(); at += 768)
            taken = gdk_pixbuf_loader_write(loader, c.bytes.data() + at,
                                            std::min<std::size_t>(768, c.bytes.size() - at), &error);
        if (taken) {
            EXPECT_FALSE(gdk_pixbuf_loader_close(loader, &error)) << c.name;
        }
        EXPECT_EQ(!taken, c.refusedAtOnce) << c.name;
        ASSERT_NE(error, nullptr) << c.name;
        EXPECT_NE(std::string(error->message).find(c.message), std::string::npos) << c.name << ": " << error->message;
        EXPECT_EQ(told.prepared, c.prepared) << c.name;
        EXPECT_EQ(told.rowsUpdated, c.prepared ? 4 : 0) << c.name;
        g_error_free(error);
        if (!taken) {
            GError* closing = nullptr;
            gdk_pixbuf_loader_close(loader, &closing);
            if (closing)
                g_error_free(closing);
        }
        g_object_unref(loader);
    }
}

// What a WAD stream has no use for passes through the loader without being
// held: a table of 2^32 - 1 entries (32 GiB) and 300 MiB after the block,
// both more than a stream held whole could be. The heap grows by no more
// than a few KiB while they pass.
TEST(PixbufLoader, AWadStreamHoldsNeitherItsTableNorWhatFollowsItsBlock)
{
    const fixture::Bytes block = fixture::patternBytes(768 * 3 + 5);
    struct Case {
        std::string name;
        fixture::Bytes before;
        std::uint64_t passing;  // zero bytes, fed a MiB at a time
        fixture::Bytes after;
    };
    fixture::Bytes start, sizeAndBlock;
    fixture::put32(start, 0x12345678);
    fixture::put32(start, 0xFFFFFFFF);
    fixture::put32(sizeAndBlock, static_cast<std::uint32_t>(block.size()));
    const Case cases[] = {
        {"a table of 2^32 - 1 entries", start, 8 * std::uint64_t{0xFFFFFFFF}, fixture::operator+(sizeAndBlock, block)},
        {"300 MiB after the block", fixture::Wad{.block = block}.build(), std::uint64_t{300} << 20, {}},
    };
    const Picture expected = wadPictureOf(block);
    const fixture::Bytes zeros(1 << 20);
    for (const Case& c : cases) {
        Told told;
        GdkPixbufLoader* loader = listenedLoader(kWadType, told);
        ASSERT_NE(loader, nullptr);
        GError* error = nullptr;
        ASSERT_TRUE(gdk_pixbuf_loader_write(loader, c.before.data(), c.before.size(), &error)) << c.name;
        std::uint64_t left = c.passing;
        std::size_t heapBefore = 0;
        for (int piece = 0; left > 0; ++piece) {
            // From the second piece on: the first may settle what the loader keeps.
            if (piece == 1)
                heapBefore = heapInUse();
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
            ASSERT_TRUE(gdk_pixbuf_loader_write(loader, zeros.data(), n, &error))
                << c.name << " after " << (c.passing - left) << " bytes: " << (error ? error->message : "");
            left -= n;
        }
        const std::size_t heapAfter = heapInUse();
        EXPECT_LT(heapAfter, heapBefore + 16 * 1024) << c.name << ": " << heapBefore << " then " << heapAfter;
        if (!c.after.empty()) {
            ASSERT_TRUE(gdk_pixbuf_loader_write(loader, c.after.data(), c.after.size(), &error)) << c.name;
        }
        ASSERT_TRUE(gdk_pixbuf_loader_close(loader, &error)) << c.name << ": " << (error ? error->message : "");
        expectSamePixels(gdk_pixbuf_loader_get_pixbuf(loader), expected, c.name);
        g_object_unref(loader);
    }
}

}  // namespace
}  // namespace strview::test
