// SPDX-License-Identifier: MIT
#pragma once
// The PNG builders of the fixture library, under the tests' own names.

#include "png_files.h"
#include "test_support.h"

namespace strview::test {

using fixture::adam7;
using fixture::PngHeader;
using fixture::pngChunk;
using fixture::pngFile;
using fixture::pngHeaderData;
using fixture::pngImageData;

}  // namespace strview::test
