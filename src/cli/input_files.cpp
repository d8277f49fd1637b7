// SPDX-License-Identifier: MIT
#include "cli/input_files.h"

#include "formats/file_kind.h"
#include "core/errors.h"
#include "core/file.h"

#include <algorithm>

namespace strview::cli {

namespace fs = std::filesystem;

namespace {

// Turns the operands into one flat list of inputs, kept in operand order. Each folder is walked
// depth first, and what passes the filters is appended to a vector that all the walks share, which
// listInputs moves out at the end. A folder that can't be read adds an entry carrying its fault,
// and the listing goes on.
class Lister {
public:
    Lister(bool recursive, const std::optional<fs::path>& skipFolder, std::optional<FileKind> onlyKind)
        : recursive_(recursive),
          skipFolder_(skipFolder),
          onlyKind_(onlyKind)
    {
    }

    void walk(const fs::path& folder, const fs::path& relative)
    {
        std::error_code ec;
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(*it);
        // A failure part of the way through lands here too: the entries read so far are dropped
        // and the folder gives its fault alone.
        if (ec) {
            found.push_back({folder, relative, true, ioError(ioCodeFor(ec.value(), folder), folder, ec.value())});
            return;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
        for (const auto& entry : entries) {
            const fs::path name = entry.path().filename();
            // is_directory follows links, so a link to a folder enters this branch and is turned
            // away there.
            if (entry.is_directory(ec)) {
                if (recursive_ && !entry.is_symlink(ec) && !isSkipped(entry.path()))
                    walk(entry.path(), relative / name);
            } else if (entry.is_regular_file(ec) && kindOfName(name) && (!onlyKind_ || kindOfName(name) == onlyKind_)) {
                found.push_back({entry.path(), relative / name, true, std::nullopt});
            }
        }
    }

    std::vector<InputFile> found;

private:
    bool isSkipped(const fs::path& folder) const
    {
        std::error_code ec;
        // Compares the folders themselves, so another spelling of the same path still matches; an
        // error counts as no match.
        return skipFolder_ && fs::equivalent(folder, *skipFolder_, ec);
    }

    bool recursive_;
    const std::optional<fs::path>& skipFolder_;
    std::optional<FileKind> onlyKind_;
};

}  // namespace

std::vector<InputFile> listInputs(const std::vector<fs::path>& operands, bool recursive,
                                  const std::optional<fs::path>& skipFolder, std::optional<FileKind> onlyKind)
{
    Lister lister(recursive, skipFolder, onlyKind);
    for (const fs::path& operand : operands) {
        std::error_code ec;
        if (fs::is_directory(operand, ec))
            lister.walk(operand, {});
        else
            lister.found.push_back({operand, operand.filename(), false, std::nullopt});
    }
    // A member isn't moved implicitly on return, so without std::move the vector would be copied.
    return std::move(lister.found);
}

}  // namespace strview::cli
