#include "convert/standard_input.h"

#include "core/errors.h"
#include "core/file.h"
#include "core/interrupted_call.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace strview {

std::unique_ptr<ByteSource> readStandardInput()
{
    const std::filesystem::path name("-");
    File spool = File::unnamedTemporary(name);
    std::vector<std::uint8_t> chunk(1 << 20);
    for (;;) {
        const ssize_t got = retryInterrupted([&] { return ::read(STDIN_FILENO, chunk.data(), chunk.size()); });
        if (got < 0) {
            const int error = errno;
            throw ioError(ioCodeFor(error, name), name, error);
        }
        if (got == 0)
            break;
        spool.write(chunk.data(), static_cast<std::size_t>(got));
    }
    return std::make_unique<FileSource>(std::move(spool));
}

}  // namespace strview
