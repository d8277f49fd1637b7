#pragma once
// The texts of the error box: the application's title and the message.

#include <QString>

namespace strview {

// The program file's name without its folder, cut at its first full stop,
// first letter as it is and the rest in lower case: "/opt/StrView.Beta" -> "Strview".
QString applicationTitle(const QString& programFilePath);

// A message ending in a character above the full stop gets one appended
// ("File not found" -> "File not found."); one ending in ".", ")" or "!" doesn't.
QString withFullStop(const QString& message);

}  // namespace strview
