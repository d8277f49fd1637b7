// The gdk-pixbuf loaders as eog and gThumb meet them: run with
// GDK_PIXBUF_MODULE_FILE at a cache made by gdk-pixbuf-query-loaders and our
// file types in XDG_DATA_DIRS (desktop_test.sh sets both up).

#include "viewer_cases.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace strview::test {
namespace {

void expectSamePixels(GdkPixbuf* pixbuf, const Picture& expected, const std::string& name)
{
    ASSERT_NE(pixbuf, nullptr) << name;
    ASSERT_EQ(gdk_pixbuf_get_width(pixbuf), expected.width()) << name;
    ASSERT_EQ(gdk_pixbuf_get_height(pixbuf), expected.height()) << name;
    ASSERT_EQ(gdk_pixbuf_get_n_channels(pixbuf), 3) << name;
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const guchar* p = pixels + y * stride + 3 * x;
            const Bgr c = expected.pixel(x, y);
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
        const char* type = kindOfCase(path) == FileKind::str ? "application/x-tomb-raider-str" : "application/x-tomb-raider-wad";
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_mime_type(type, &error);
        ASSERT_NE(loader, nullptr) << type;
        for (std::size_t at = 0; at < c.bytes.size(); at += 4099)
            ASSERT_TRUE(gdk_pixbuf_loader_write(loader, c.bytes.data() + at, std::min<std::size_t>(4099, c.bytes.size() - at), &error));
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
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1279}, std::size_t{1281}, std::size_t{4096}}) {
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

}  // namespace
}  // namespace strview::test
