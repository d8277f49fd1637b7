#include "convert/standard_input.h"

#include "core/errors.h"
#include "core/file.h"
#include "core/standard_streams.h"

#include <vector>

namespace strview {

std::unique_ptr<ByteSource> readStandardInput()
{
    const std::filesystem::path name("-");
    File spool = File::unnamedTemporary(name);
    std::vector<std::uint8_t> chunk(1 << 20);
    for (;;) {
        const std::size_t got = readStandardInputSome(chunk.data(), chunk.size());
        if (got == 0)
            break;
        spool.write(chunk.data(), got);
    }
    return std::make_unique<FileSource>(std::move(spool));
}

}  // namespace strview
