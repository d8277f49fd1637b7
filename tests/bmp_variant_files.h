// SPDX-License-Identifier: MIT
#pragma once
// BMP files of the less common variants, built byte by byte, each with the
// colours it holds worked out here from the values put in it, not by any
// reader: 2-bit colour tables, tables longer than the bits need, the 16-byte
// OS/2 2.x header, a PNG file inside, OS/2's 24-bit run-length coding, and
// channels wider than 8 bits.

#include "test_support.h"

#include <string>
#include <vector>

namespace strview::test {

struct BmpVariant {
    std::string name;
    Bytes file;
    int width = 0;
    int height = 0;
    std::vector<Bgr> colours;  // rows from the top down
};

std::vector<BmpVariant> bmpVariants();

}  // namespace strview::test
