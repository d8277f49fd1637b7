// SPDX-License-Identifier: MIT
#include "convert/standard_input.h"

#include "core/errors.h"
#include "core/file.h"
#include "core/picture.h"
#include "core/standard_streams.h"

#include <vector>

namespace strview {

std::unique_ptr<ByteSource> readStandardInput()
{
    const std::filesystem::path name("-");
    File spool = File::unnamedTemporary(name);
    std::vector<std::uint8_t> chunk(1 << 20);
    std::uint64_t total = 0;
    for (;;) {
        const std::size_t got = readStandardInputSome(chunk.data(), chunk.size());
        if (got == 0)
            break;
        // An endless pipe must not fill the disk: no more is kept than the
        // largest picture the window opens, and the spool vanishes with
        // the refusal.
        total += got;
        if (total > kStandardInputLimit)
            throw Error(Fault::tooLarge, name, 0, 0,
                        "Standard input holds more than 1 GiB, the most that is read from a pipe");
        spool.write(chunk.data(), got);
    }
    return std::make_unique<FileSource>(std::move(spool));
}

}  // namespace strview
