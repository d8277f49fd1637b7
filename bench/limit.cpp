// SPDX-License-Identifier: MIT
// The limit of a conversion: what reading the input and writing an output of
// the given size cost at the least, done as strconv does its files (the
// output written to a temporary beside it, flushed to the disk and renamed
// into place), with no work in between. bench/at-the-limit.sh times it.
//
// Usage: limit INPUT OUTPUT BYTES
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: limit INPUT OUTPUT BYTES\n", stderr);
        return 2;
    }
    const std::string output = argv[2];
    const std::string temporary = output + ".limit-tmp";
    unsigned long long left = std::strtoull(argv[3], nullptr, 10);
    const int in = ::open(argv[1], O_RDONLY);
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) {
        std::perror("limit");
        return 1;
    }
    // The input's bytes as they come go out again, a piece of 1 MiB at a
    // time (as many pieces as make the output's size).
    std::vector<char> piece(1 << 20);
    bool more = true;
    while (more || left > 0) {
        ssize_t got = more ? ::read(in, piece.data(), piece.size()) : static_cast<ssize_t>(piece.size());
        if (got < 0) {
            std::perror("limit: read");
            return 1;
        }
        if (got == 0) {
            more = false;
            continue;
        }
        const auto n =
            static_cast<std::size_t>(std::min<unsigned long long>(left, static_cast<unsigned long long>(got)));
        if (n > 0 && ::write(out, piece.data(), n) != static_cast<ssize_t>(n)) {
            std::perror("limit: write");
            return 1;
        }
        left -= n;
    }
    if (::fsync(out) != 0 || ::close(out) != 0 || ::rename(temporary.c_str(), output.c_str()) != 0) {
        std::perror("limit");
        return 1;
    }
    ::close(in);
    return 0;
}
