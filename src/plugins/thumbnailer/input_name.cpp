// SPDX-License-Identifier: MIT
#include "plugins/thumbnailer/input_name.h"

#include <string>

namespace strview::thumbnail {

namespace {

// Turns a command line argument into a local path. Anything not starting with "file:" is taken as
// it stands, percent signs included, unless it has the form of another scheme's URI; a file: URI
// loses its scheme and host, must then be absolute, and has its escapes decoded byte by byte.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Only text is folded, and only in ASCII, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> localPathOf(std::string_view argument)
{
    if (!startsWithNoCase(argument, "file:")) {
        // A path; a name that merely looks like another URI is a path too,
        // unless it has a scheme and "//" (http://...).
        const auto colon = argument.find(':');
        const auto slash = argument.find('/');
        if (colon != std::string_view::npos && colon < slash && argument.substr(colon, 3) == "://")
            return std::nullopt;
        return std::filesystem::path(std::string(argument));
    }
    std::string_view rest = argument.substr(5);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost")
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest.front() != '/')
        return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        if (i + 2 >= rest.size())
            return std::nullopt;
        const int high = hexValue(rest[i + 1]), low = hexValue(rest[i + 2]);
        // A NUL would cut the name short at the system call: not a file name.
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        // Decoded bytes aren't scanned again, so "%2541" becomes "%41" and not "A".
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return std::filesystem::path(path);
}

}  // namespace strview::thumbnail
