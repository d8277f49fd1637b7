// SPDX-License-Identifier: MIT
#include "viewer/recorded_write.h"

#include "core/write_turn.h"
#include "formats/file_kind.h"
#include "viewer/text.h"
#include "viewer/utf8_path.h"

#include <optional>

namespace strview {

std::string commandNameOf(const char* caption)
{
    const std::string shown = uiText(caption);
    std::string name;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // A mark with a character after it is dropped and the character stays: in "Re&place" the
        // '&' is skipped and the next pass adds 'p'.
        if (shown[i] == '&' && i + 1 < shown.size() && shown[i + 1] != '&')
            continue;
        if (shown[i] == '&')
            ++i;  // "&&" is a "&"
        name += shown[i];
    }
    // Only dots at the end go, however many there are; a dot within the name stays.
    while (name.ends_with("."))
        name.pop_back();
    return name;
}

std::string recordedWrite(UndoHistory& history, const std::filesystem::path& file, std::string command,
                          std::string what, const std::function<std::string()>& write)
{
    // A WAD's writers take turns (core/write_turn.h): the bytes kept are those
    // the write replaced, and no other program's change comes between.
    std::optional<WriteTurn> turn;
    // The name alone decides this, not the content. The turn lasts until the function returns, so
    // it covers reading the old bytes, the write and the recording.
    if (kindOfName(file) == FileKind::wad)
        turn.emplace(file);
    // Has to come before the write, which replaces these bytes. If the write throws, the recording
    // is never reached and no step is made.
    UndoHistory::Before before = history.before(file);
    std::string said = write();
    const std::string note = historyNoteText(history.record(std::move(before), std::move(command), std::move(what)));
    return note.empty() ? said : uiText(STRVIEW_TEXT("%1 (%2)"), {said, note});
}

std::string wholeFileWhat(const std::filesystem::path& file)
{
    return fileNameOf(file);
}

std::string pageWhat(const std::filesystem::path& wad, int page)
{
    return uiText(STRVIEW_TEXT("page %1 of %2"), {std::to_string(page), fileNameOf(wad)});
}

}  // namespace strview
