// SPDX-License-Identifier: MIT
#include "plugins/thumbnailer/command_line.h"

#include <charconv>
#include <getopt.h>
#include <string_view>
#include <vector>

namespace strview::thumbnail {

const char* const kUsage = "Usage: strview-thumbnailer [-s SIZE] INPUT OUTPUT\n";

std::string helpText()
{
    return std::string(kUsage) +
           "\nWrites the thumbnail of an STR or WAD file as a PNG file whose longer side is at\n"
           "most SIZE pixels (default " +
           std::to_string(kDefaultSize) + ", at most " + std::to_string(kLargestSize) +
           "). INPUT is a path or a file: URI.\n"
           "OUTPUT is replaced only once the PNG is complete, and never when it is INPUT\n"
           "itself or is named as an STR or WAD file.\n";
}

namespace {

// getopt_long reads the words; what they mean, and every message, is ours.
// "-": operands come back in order among the options (as code 1); ":": a
// missing value is told apart from an unknown option.
constexpr const char* kShortOptions = "-:hs:";
enum LongOnly : int { kVersion = 256 };
constexpr ::option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"size", required_argument, nullptr, 's'},
    {nullptr, 0, nullptr, 0},
};

int sizeOf(std::string_view text)
{
    int value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc{} || end != text.data() + text.size() || value < 1 || value > kLargestSize)
        throw UsageError("the size must be a whole number from 1 to " + std::to_string(kLargestSize));
    return value;
}

// getopt_long also takes an abbreviation ("--si"); whole names only here, as
// strconv, so that no later option changes what a command line means.
bool isWholeLongName(std::string_view arg)
{
    const std::string_view name = arg.substr(2, arg.find('=') == std::string_view::npos ? arg.npos : arg.find('=') - 2);
    for (const ::option& option : kLongOptions)
        if (option.name && name == option.name)
            return true;
    return false;
}

}  // namespace

Request parseCommandLine(int argc, char** argv)
{
    Request request;
    std::vector<std::string> names;
    ::opterr = 0;  // no messages of getopt's own
    ::optind = 0;  // a whole new scan
    for (;;) {
        const int word = std::max(::optind, 1);
        const int code = ::getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
        if (code == -1)
            break;
        const std::string_view arg = argv[std::min(word, argc - 1)];
        if (code != 1 && arg.starts_with("--") && !isWholeLongName(arg))
            throw UsageError("unknown option " + std::string(arg));
        switch (code) {
        case 1: names.emplace_back(::optarg); break;
        case 'h': request.mode = Mode::help; return request;
        case kVersion: request.mode = Mode::version; return request;
        case 's': request.size = sizeOf(::optarg); break;
        case ':': throw UsageError("-s needs a size");
        default:
            throw UsageError("unknown option " + (arg.starts_with("--")
                                                      ? std::string(arg)
                                                      : std::string{'-', static_cast<char>(::optopt)}));
        }
    }
    // Every word after "--" is a name.
    for (int i = ::optind; i < argc; ++i)
        names.emplace_back(argv[i]);
    if (names.size() != 2)
        throw UsageError("needs an input and an output");
    request.input = names[0];
    request.output = names[1];
    return request;
}

}  // namespace strview::thumbnail
