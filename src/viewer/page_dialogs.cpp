// SPDX-License-Identifier: MIT
#include "viewer/page_dialogs.h"

namespace strview {

const char* exportPageSuffix(std::string_view chosenFilter)
{
    // Looks for the PNG pattern itself, so an empty or unknown filter gives "bmp".
    return chosenFilter.find("*.png") != std::string_view::npos ? "png" : "bmp";
}

}  // namespace strview
