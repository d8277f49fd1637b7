// SPDX-License-Identifier: MIT
#pragma once
// What a drop on the window brings: one local file that the window reads
// (STR, WAD, BMP as the open commands do, and PNG), told by its extension as
// the open dialogs' filters tell it.

#include "viewer/session.h"

#include <optional>

class QMimeData;

namespace strview {

// The file a drop brings, or nothing for a drop of several files, of a folder,
// of a file with another extension, or of anything that is not a local file.
// A named file that does not exist passes: opening it then says so.
std::optional<OpenRequest> droppedFile(const QMimeData& data);

}  // namespace strview
