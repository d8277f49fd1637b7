#pragma once
// What a drop on the window or the command line names: one file that the
// window reads (STR, WAD, BMP as the open commands do, and PNG), told by its
// extension as the open dialogs' filters tell it.

#include "formats/registry.h"

#include <QString>

#include <optional>

class QMimeData;

namespace strview {

struct DroppedFile {
    FileKind kind;
    QString fileName;
};

// The file a drop brings, or nothing for a drop of several files, of a folder,
// of a file with another extension, or of anything that is not a local file.
// A named file that does not exist passes: opening it then says so.
std::optional<DroppedFile> droppedFile(const QMimeData& data);

// The same for a file named by its path (on the command line): nothing for a
// folder or a file with another extension.
std::optional<DroppedFile> namedFile(const QString& fileName);

}  // namespace strview
