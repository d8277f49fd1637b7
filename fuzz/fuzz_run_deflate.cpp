// SPDX-License-Identifier: MIT
// Deflates arbitrary bytes with the PNG writer's own deflate, in two pieces
// cut where the first two bytes say (as two threads would make them), and
// inflates the stream with zlib: it must give back the bytes, and each piece
// must fit the room the deflater says it may take.
#include "formats/png/run_deflater.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t n = size - 2;
    const std::size_t cut = std::min<std::size_t>(n, static_cast<std::size_t>(data[0] | data[1] << 8));
    const std::uint8_t* bytes = data + 2;

    strview::png::RunDeflater deflater;
    std::vector<std::uint8_t> stream;
    deflater.deflate(bytes, cut, false, stream);
    if (stream.size() > strview::png::RunDeflater::bound(cut))
        std::abort();
    const std::size_t first = stream.size();
    deflater.deflate(bytes + cut, n - cut, true, stream);
    if (stream.size() - first > strview::png::RunDeflater::bound(n - cut))
        std::abort();

    std::vector<std::uint8_t> back(n + 1);
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        std::abort();
    z.next_in = stream.data();
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = back.data();
    z.avail_out = static_cast<uInt>(back.size());
    const int result = inflate(&z, Z_FINISH);
    if (result != Z_STREAM_END || z.avail_in != 0 || z.total_out != n || std::memcmp(back.data(), bytes, n) != 0)
        std::abort();
    inflateEnd(&z);
    return 0;
}
