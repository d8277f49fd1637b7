// SPDX-License-Identifier: MIT
#include "plugins/thumbnailer/output_name.h"

#include "core/errors.h"
#include "formats/file_kind.h"

#include <system_error>

namespace strview::thumbnail {

namespace {

bool namedAsGameFile(const std::filesystem::path& path)
{
    const auto kind = kindOfName(path);
    return kind == FileKind::str || kind == FileKind::wad;
}

}  // namespace

void requireSafeOutput(const std::filesystem::path& input, const std::filesystem::path& output)
{
    std::error_code ignored;
    if (std::filesystem::equivalent(input, output, ignored))
        throw Error(Refusal::outputIsInput, output);
    // Where the writer would put the bytes: the file a link leads to.
    const std::filesystem::path written = std::filesystem::weakly_canonical(output, ignored);
    if (namedAsGameFile(output) || (!written.empty() && namedAsGameFile(written)))
        throw Error::notice(output, "a thumbnail is never written to a file named as an STR or WAD file");
}

}  // namespace strview::thumbnail
