// SPDX-License-Identifier: MIT
#pragma once
// The page commands' file work: one texture page of the shown WAD's block
// saved as a picture file, and a picture of exactly a page's size written
// over that page, in the WAD file on disk and then in the session. A page
// goes into the file as Save in WAD writes a block (every check, the file's
// attributes kept, all or nothing), with only that page's rows written and
// every other byte of the file kept as it was. Every failure is an exception
// (core/errors.h) that leaves the files and the session as they were.

#include "core/picture.h"
#include "viewer/session.h"

#include <filesystem>
#include <string>

namespace strview {

// The rows of page `page` of a block, as a picture of their own (a copy).
Picture pictureOfPage(const Picture& block, int page);

// Export Page: the page of the shown picture saved as a BMP or PNG file, by
// the name's extension. What the status bar then says.
std::string exportPage(const Session& session, int page, const std::filesystem::path& file);

// Replace Page: a picture file (a BMP, PNG, STR or WAD file, told as the
// window opens a file: by its extension, a bitmap's by its content too)
// that must be exactly the page's size, written over page `page` of the
// shown WAD. What the status bar then says.
std::string replacePage(Session& session, int page, const std::filesystem::path& picture);

// Paste Page: the clipboard's image (any form, taken as 24-bit), exactly the
// page's size, written over page `page` of the shown WAD.
std::string pastePage(Session& session, int page, const Picture& image);

// A picture of exactly the page's size (the image editor's save of it,
// read from `from`) written over page `page` of the shown WAD.
void putPagePicture(Session& session, int page, const Picture& picture, const std::filesystem::path& from);

// The status bar after Copy Page.
std::string copiedPageText(int page);

}  // namespace strview
