// SPDX-License-Identifier: MIT
// Writes an STR file for the PNG benchmarks (bench/png.sh): a smooth picture
// or one of random words, 640 wide and as high as asked.
//
// Usage: make_bench_picture smooth|random HEIGHT OUT.str
#include "bench_pictures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "smooth") != 0 && std::strcmp(argv[1], "random") != 0)) {
        std::fputs("usage: make_bench_picture smooth|random HEIGHT OUT.str\n", stderr);
        return 2;
    }
    const bool smooth = std::strcmp(argv[1], "smooth") == 0;
    const int height = std::atoi(argv[2]);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out || height <= 0) {
        std::perror(argv[3]);
        return 1;
    }
    std::mt19937 random(12345);
    std::vector<std::uint8_t> row(2 * 640);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 640; ++x) {
            const auto word = smooth ? strview::bench::smoothWord(x, y) : static_cast<std::uint16_t>(random());
            row[2 * x] = static_cast<std::uint8_t>(word);
            row[2 * x + 1] = static_cast<std::uint8_t>(word >> 8);
        }
        if (std::fwrite(row.data(), 1, row.size(), out) != row.size()) {
            std::perror(argv[3]);
            return 1;
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
