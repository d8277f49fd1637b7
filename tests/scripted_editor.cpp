// SPDX-License-Identifier: MIT
// A stand-in for a person's image editor, for the window's tests: started
// as `scripted_editor SAVED PIECES FILE` (the window puts FILE last), it
// saves the bytes of SAVED over FILE, in PIECES writes with a pause between
// them, as a slow editor writes a large file, so that the window sees the
// file half-written first.

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int pieces = std::max(1, std::atoi(argv[2]));
    // Some time after it started, as a person saves.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    const std::size_t piece = (bytes.size() + static_cast<std::size_t>(pieces) - 1) / static_cast<std::size_t>(pieces);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        if (at > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        out.write(bytes.data() + at, static_cast<std::streamsize>(std::min(piece, bytes.size() - at)));
        out.flush();
    }
    return out ? 0 : 1;
}
