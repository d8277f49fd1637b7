// SPDX-License-Identifier: MIT
#include "core/pixel_budget.h"

#include "core/errors.h"

#include <algorithm>
#include <string>

namespace strview {

// The budget is the larger of a fixed floor and an allowance per byte. The floor governs up to
// 1024 bytes (4194304 / 4096); a 2000-byte file gets 8192000 pixels. The test and the limit quoted
// in both errors below come from here, so they can't disagree.
std::uint64_t pixelBudgetFor(std::uint64_t fileBytes) noexcept
{
    // No file holds 2^52 bytes: the product stays far below 2^64.
    const std::uint64_t bytes = std::min<std::uint64_t>(fileBytes, std::uint64_t{1} << 50);
    return std::max(kPixelsForAnyFile, bytes * kPixelsPerFileByte);
}

bool withinPixelBudget(std::int64_t width, std::int64_t height, std::uint64_t fileBytes) noexcept
{
    // An empty picture fits any file. Returning here also keeps negative sizes from the unsigned
    // casts below, where they would wrap to huge values.
    if (width <= 0 || height <= 0)
        return true;
    // Pictures are capped far below 2^32 pixels a side: no overflow.
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= pixelBudgetFor(fileBytes);
}

namespace {

// "more than a 54-byte file holds: at most 4194304 pixels (4096 a byte)"
std::string limitText(std::uint64_t fileBytes)
{
    return "more than a " + std::to_string(fileBytes) + "-byte file holds: at most " +
           std::to_string(pixelBudgetFor(fileBytes)) + " pixels (" + std::to_string(kPixelsPerFileByte) + " a byte)";
}

std::string sizeText(std::int64_t width, std::int64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

void requirePixelBudget(std::int64_t width, std::int64_t height, std::uint64_t fileBytes,
                        const std::filesystem::path& file)
{
    if (withinPixelBudget(width, height, fileBytes))
        return;
    throw Error(Fault::overBudget, file, 0, 0,
                "The picture is " + sizeText(width, height) + " pixels, " + limitText(fileBytes));
}

// The width and height are those of the file to be written, while fileBytes belongs to the file
// the picture came from, so columns added as padding count against the source's allowance.
void requireWrittenPixelBudget(std::string_view kindName, std::int64_t width, std::int64_t height,
                               std::uint64_t fileBytes, const std::filesystem::path& file)
{
    if (withinPixelBudget(width, height, fileBytes))
        return;
    throw Error(Fault::overBudget, file, 0, 0,
                "The " + std::string(kindName) + " file would be " + sizeText(width, height) + " pixels, " +
                    limitText(fileBytes));
}

}  // namespace strview
