// SPDX-License-Identifier: MIT
#include "core/picture.h"
#include "core/errors.h"
#include "core/page_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace strview {
namespace {

TEST(Blank, EveryBitIsSet)
{
    const Picture picture = Picture::blank(PixelForm::rgb15(), 640, 3);
    // 640 pixels of 2 bytes in 3 rows, with no padding as 1280 is already even.
    EXPECT_EQ(picture.byteCount(), 3840u);
    EXPECT_TRUE(std::all_of(picture.bits(), picture.bits() + 3840, [](auto b) { return b == 0xFF; }));
}

// A height of zero is a valid empty picture, not an error, unlike the negative sizes refused
// below.
TEST(Blank, ZeroHeightIsEmptyButKeepsItsWidth)
{
    Picture picture = Picture::blank(PixelForm::rgb15(), 640, 0);
    EXPECT_TRUE(picture.isEmpty());
    EXPECT_EQ(picture.width(), 640);
    EXPECT_EQ(picture.byteCount(), 0u);
}

TEST(Blank, RowsArePaddedToAnEvenNumberOfBytes)
{
    struct Case {
        PixelForm form;
        int width;
        std::size_t rowBytes;
    };
    // Bits are rounded up to whole bytes, then bytes to an even number. 17 pixels of 1 bit take 3
    // bytes, so 4; 3 pixels of 24 bits take 9, so 10. The colour tables can be empty because no
    // pixel is read.
    const Case cases[] = {
        {PixelForm::bgr24(), 1, 4},        {PixelForm::bgr24(), 3, 10},        {PixelForm::bgr24(), 256, 768},
        {PixelForm::rgb15(), 640, 1280},   {PixelForm::indexed(1, {}), 17, 4}, {PixelForm::indexed(4, {}), 5, 4},
        {PixelForm::indexed(8, {}), 3, 4}, {PixelForm::xrgb32(), 3, 12},
    };
    for (const Case& c : cases) {
        const Picture picture = Picture::blank(c.form, c.width, 2);
        EXPECT_EQ(picture.rowBytes(), c.rowBytes) << c.form.bitsPerPixel << " bits, width " << c.width;
        EXPECT_EQ(picture.byteCount(), 2 * c.rowBytes);
    }
}

TEST(Blank, AbsurdSizesAreRefusedBeforeAnyMemoryIsTaken)
{
    // The sizes are 64-bit so that kMaxDimension + 1 arrives as it is and does not wrap. 640 by
    // kMaxDimension exceeds neither side's limit, so it is the total size that refuses it.
    const std::int64_t sizes[][2] = {
        {-1, 1}, {1, -1}, {kMaxDimension + 1, 1}, {640, kMaxDimension}, {1 << 20, 1 << 20}};
    for (const auto& size : sizes) {
        try {
            (void)Picture::blank(PixelForm::bgr24(), size[0], size[1]);
            ADD_FAILURE() << size[0] << " x " << size[1] << " was accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), kOutOfResources);
        }
    }
}

TEST(Copies, ShareThePixelsUntilOneIsWritten)
{
    // Pixels from the allocator, and (1,000 rows, 1.28 MB) from a mapping of their own.
    for (const int height : {10, 1000}) {
        SCOPED_TRACE(height);
        Picture original = Picture::blank(PixelForm::rgb15(), 640, height);
        Picture copy = original;
        EXPECT_TRUE(copy.sharesPixelsWith(original));

        // Asking for writable bits is what parts the copy from the original. The last byte is
        // checked below as well, to show that the whole buffer was copied and not only its start.
        copy.mutableBits()[0] = 0;
        EXPECT_FALSE(copy.sharesPixelsWith(original));
        EXPECT_EQ(original.bits()[0], 0xFF);
        EXPECT_EQ(copy.bits()[0], 0);
        EXPECT_EQ(copy.bits()[copy.byteCount() - 1], 0xFF);
    }
}

TEST(Pixel, ReadsEveryForm)
{
    // Blank pictures start with all bits set, so bytes a test does not write keep 0xFF. The
    // highest bit of a byte is its leftmost pixel.
    Picture mono = Picture::blank(PixelForm::indexed(1, {{0, 0, 0}, {10, 20, 30}}), 9, 1);
    mono.mutableBits()[0] = 0x7F;  // pixel 0 is index 0, pixels 1-7 index 1
    EXPECT_EQ(mono.pixel(0, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(mono.pixel(1, 0), (Bgr{10, 20, 30}));

    Picture nibbles = Picture::blank(PixelForm::indexed(4, {{1, 1, 1}, {2, 2, 2}}), 3, 1);
    // The high four bits are the left pixel. Pixel 2 lies in the next byte, still 0xFF, so its
    // index is 15 in a table of two colours.
    nibbles.mutableBits()[0] = 0x10;  // pixel 0 index 1, pixel 1 index 0
    EXPECT_EQ(nibbles.pixel(0, 0), (Bgr{2, 2, 2}));
    EXPECT_EQ(nibbles.pixel(1, 0), (Bgr{1, 1, 1}));
    EXPECT_EQ(nibbles.pixel(2, 0), (Bgr{})) << "an index past the colour table reads black";

    // The 16-bit value 0x07E0 is stored low byte first. Each channel is scaled to the full 8 bits,
    // so 63 of 63 becomes 255.
    Picture rgb565 = Picture::blank(PixelForm::masked(16, 0xF800, 0x07E0, 0x001F), 1, 1);
    rgb565.mutableBits()[0] = 0xE0;  // green 0x3F (6 bits), red and blue 0
    rgb565.mutableBits()[1] = 0x07;
    EXPECT_EQ(rgb565.pixel(0, 0), (Bgr{0, 0xFF, 0}));

    const Picture white = Picture::blank(PixelForm::rgb15(), 1, 1);
    EXPECT_EQ(white.pixel(0, 0), (Bgr{0xFF, 0xFF, 0xFF}));
}

// The system's page memory, with one step refused or counted.
struct PagesWith {
    // These counters are shared by the whole program, so a test that reads them must set them to
    // zero first.
    static inline int mapped = 0;
    static inline int unmapped = 0;
    static void* refuse(std::size_t) noexcept { return nullptr; }
    static void* countMap(std::size_t bytes) noexcept
    {
        void* at = systemPages().map(bytes);
        // Adds 1 only when the mapping succeeded, since a refused one has nothing to unmap and
        // would upset the balance.
        mapped += at != nullptr;
        return at;
    }
    static void countUnmap(void* at, std::size_t bytes) noexcept
    {
        ++unmapped;
        systemPages().unmap(at, bytes);
    }
    static PageSystem mappingRefused()
    {
        return {refuse, systemPages().unmap, systemPages().allocate, systemPages().free};
    }
    // With the allocator refused as well there is nothing left to fall back on.
    static PageSystem nothingGiven() { return {refuse, systemPages().unmap, refuse, systemPages().free}; }
    static PageSystem counted() { return {countMap, countUnmap, systemPages().allocate, systemPages().free}; }
};

bool allZero(const PageMemory& memory)
{
    return std::all_of(memory.data(), memory.data() + memory.size(), [](std::uint8_t b) { return b == 0; });
}

// Every byte can be written and read back.
bool usable(const PageMemory& memory)
{
    // Fills the whole buffer before reading any of it, so two places backed by the same memory
    // would show. Multiplying by 7 gives 256 different values in a row before they repeat.
    for (std::size_t i = 0; i < memory.size(); ++i)
        memory.data()[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t i = 0; i < memory.size(); ++i)
        if (memory.data()[i] != static_cast<std::uint8_t>(i * 7))
            return false;
    return true;
}

TEST(PageMemory, IsUsableAndLargeBuffersAreZeroedMappingsAlignedToHugePages)
{
    // The sizes sit on both sides of the mapping threshold, and one is not a whole number of huge
    // pages.
    const std::size_t sizes[] = {1,
                                 4095,
                                 PageMemory::kMappedFrom - 1,
                                 PageMemory::kMappedFrom,
                                 PageMemory::kHugePageBytes + 3,
                                 5 * PageMemory::kHugePageBytes};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const PageMemory memory(size);
        ASSERT_NE(memory.data(), nullptr);
        EXPECT_EQ(memory.size(), size);
        if (memory.isMapped()) {
            // Must come before usable(), which overwrites the buffer. Only mapped memory is
            // checked for zeros; a buffer from the allocator is not expected to be cleared.
            EXPECT_TRUE(allZero(memory));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory.data()) % PageMemory::kHugePageBytes, 0u);
        }
        EXPECT_TRUE(usable(memory));
#ifdef __linux__
        EXPECT_EQ(memory.isMapped(), size >= PageMemory::kMappedFrom);
#endif
    }
}

TEST(PageMemory, ARefusedMappingFallsBackToTheAllocator)
{
    const PageSystem system = PagesWith::mappingRefused();
    const PageMemory memory(3 * PageMemory::kHugePageBytes, system);
    EXPECT_FALSE(memory.isMapped());
    EXPECT_TRUE(usable(memory));
}

TEST(PageMemory, NoMemoryAtAllIsOutOfMemory)
{
    const PageSystem system = PagesWith::nothingGiven();
    // A small and a large buffer, so that both a plain allocation and a mapping with its fallback
    // end in the same error.
    for (const std::size_t size : {std::size_t{100}, 3 * PageMemory::kHugePageBytes}) {
        try {
            const PageMemory memory(size, system);
            ADD_FAILURE() << size << " bytes were given";
        } catch (const std::bad_alloc& e) {
            EXPECT_EQ(messageOf(e), kOutOfMemory);
        }
    }
}

TEST(PageMemory, GivesBackTheMappingOnceAfterAMove)
{
    const PageSystem system = PagesWith::counted();
    PagesWith::mapped = PagesWith::unmapped = 0;
    {
        PageMemory first(PageMemory::kHugePageBytes, system);
        PageMemory second = std::move(first);
        PageMemory third(PageMemory::kMappedFrom, system);
        // third already owns memory, which the assignment has to give back before it takes over
        // second's. With both buffers mapped that makes two mappings and two unmappings; a
        // moved-from object that also unmapped would raise the second count.
        third = std::move(second);
        EXPECT_TRUE(third.isMapped() || PagesWith::mapped == 0);
    }
    // Checked after the inner scope, when all three destructors have run.
    EXPECT_EQ(PagesWith::unmapped, PagesWith::mapped);
}

}  // namespace
}  // namespace strview
