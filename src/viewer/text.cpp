// SPDX-License-Identifier: MIT
#include "viewer/text.h"

#include <utility>
#include <vector>

namespace strview {

namespace {

// Holds one translator for the whole program and passes window texts through it: uiText looks the
// English up, or returns it as it is while no translator is installed, and fillIn puts values into
// the pattern that comes back.
Translator& installed()
{
    static Translator translator;
    return translator;
}

}  // namespace

void setTranslator(Translator translator)
{
    installed() = std::move(translator);
}

std::string uiText(const char* english)
{
    if (const Translator& translate = installed())
        return translate(english);
    return english;
}

std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    const std::vector<std::string_view> given(values);
    std::string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A mark with no value stays as written: with two values, "%3" comes out as "%3". Inserted
        // values are not scanned again, so a file named "%2" is safe from replacement.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < given.size()) {
                out += given[n];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string uiText(const char* english, std::initializer_list<std::string_view> values)
{
    return fillIn(uiText(english), values);
}

}  // namespace strview
