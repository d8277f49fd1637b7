#include "convert/standard_input.h"

#include "core/errors.h"
#include "core/file.h"
#include "core/picture.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace strview {

std::unique_ptr<ByteSource> readStandardInput()
{
    const std::filesystem::path name("-");
    File spool = File::unnamedTemporary(name);
    std::vector<std::uint8_t> chunk(1 << 20);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            throw ioError(ioCodeFor(error, name), name, error);
        }
        if (got == 0)
            break;
        // An endless pipe must not fill the disk: no more is kept than the
        // largest picture the window opens, and the spool vanishes with
        // the refusal.
        total += static_cast<std::uint64_t>(got);
        if (total > kStandardInputLimit)
            throw Error(Fault::tooLarge, name, 0, 0,
                        "Standard input holds more than 1 GiB, the most that is read from a pipe");
        spool.write(chunk.data(), static_cast<std::size_t>(got));
    }
    return std::make_unique<FileSource>(std::move(spool));
}

}  // namespace strview
