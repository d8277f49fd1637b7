// SPDX-License-Identifier: MIT
#include "core/pixel_form.h"

#include <bit>

namespace strview {

std::string pixelFormName(const PixelForm& form)
{
    const std::string bits = std::to_string(form.bitsPerPixel) + "-bit";
    if (form.isIndexed())
        return bits + ", " + std::to_string(form.palette.size()) + "-colour table";
    if (form.is15Bit())
        return "15-bit";
    if (form.is24Bit() || form == PixelForm::xrgb32())
        return bits;
    // Masks of the file's own: how many bits each channel has.
    return bits + ' ' + std::to_string(std::popcount(form.redMask)) + '-' +
           std::to_string(std::popcount(form.greenMask)) + '-' + std::to_string(std::popcount(form.blueMask));
}

}  // namespace strview
