// SPDX-License-Identifier: MIT
#include "viewer/command_line.h"

#include "core/licence.h"
#include "viewer/commands.h"
#include "viewer/scroll_keys.h"
#include "viewer/text.h"

namespace strview {

namespace {

// Turns the program's arguments into a request, and makes the text for the requests that need no
// window. parseCommandLine() stops at the first argument that settles the matter; its result goes
// to answerWithoutWindow(), which gives the text, the stream and the exit status, or nothing when
// a window is wanted. The help is put together from the Edit and View command tables and the
// scroll keys, so a command added to one of those tables is listed without a change here.
CommandLine usageError(std::string problem)
{
    return CommandLine{CommandLine::Request::usageError, std::nullopt, std::move(problem)};
}

// Keys and what they do, in two columns.
void addKeyLine(std::string& text, const std::string& keys, const std::string& help)
{
    // "F5" is followed by 21 spaces, so the help texts line up. Keys of 23 characters or more get
    // a single space; without that case the unsigned subtraction would wrap round to a huge count.
    constexpr std::size_t kKeyColumn = 23;
    text += "  " + keys;
    text += std::string(keys.size() < kKeyColumn ? kKeyColumn - keys.size() : 1, ' ');
    text += help + "\n";
}

// Drops each "&", so "E&xport Page..." becomes "Export Page...". A doubled "&&" would vanish as
// well.
std::string withoutAccessKey(const char* caption)
{
    std::string text;
    for (const char* c = caption; *c; ++c)
        if (*c != '&')
            text += *c;
    return text;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments, bool beforeQt)
{
    CommandLine line;
    bool optionsEnded = false;
    int files = 0;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--") {
            // Before Qt has run, what follows may be a value of one of its options.
            if (beforeQt)
                break;
            optionsEnded = true;
            continue;
        }
        // The length test lets "-" and an empty argument through as file names, and makes
        // argument[1] below a real character.
        const bool option = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (option) {
            if (argument == "--help")
                return CommandLine{CommandLine::Request::help, std::nullopt, {}};
            if (argument == "--version")
                return CommandLine{CommandLine::Request::version, std::nullopt, {}};
            // A single "-" starts Qt's options before Qt has taken them; after,
            // it starts short options, of which strview has none ("-help" is
            // no --help).
            if (beforeQt && argument[1] != '-')
                continue;
            // Before Qt has run, only arguments with a double dash get here, as those with a
            // single one were passed over above.
            return usageError(uiText(STRVIEW_TEXT("unknown option %1"), {argument}));
        }
        // Before Qt has run, a file may be the value of one of its options.
        if (beforeQt)
            continue;
        // Counted rather than read from line.file, and checked before it is set, so a second name
        // ends the parsing instead of replacing the first.
        if (++files > 1)
            return usageError(uiText(STRVIEW_TEXT("one file at a time")));
        line.file = argument;
    }
    return line;
}

std::string helpText()
{
    std::string text =
        uiText(STRVIEW_TEXT("Usage: strview [FILE]\n"
                            "Shows the picture of a Tomb Raider STR or WAD file, or of a BMP or PNG file,\n"
                            "in a window, and saves it in the other formats from the File menu. FILE\n"
                            "(.str, .wad, .bmp or .png, in any case) opens as if dropped on the window.\n"
                            "\n"
                            "  --help     print this help and exit\n"
                            "  --version  print the version and exit\n"
                            "\n"
                            "Keys in the window (the Edit and View menus list them; a right click on the\n"
                            "view opens the View menu):\n"));
    // Collects the commands without keys, which are told in sentences after the two columns so as
    // not to break them up.
    std::string closing;
    const struct {
        std::span<const Command> commands;
        const char* inMenu;
    } menus[] = {
        {editMenuCommands(), STRVIEW_TEXT("%1 (in the Edit menu) %2")},
        {viewMenuCommands(), STRVIEW_TEXT("%1 (in the View menu) %2")},
    };
    for (const auto& menu : menus)
        for (const Command& command : menu.commands) {
            // Only the first key is tested, so a command with a single key must have it in
            // keys[0]; one in keys[1] alone would be left out of the list.
            if (!command.keys[0]) {
                closing +=
                    uiText(menu.inMenu, {withoutAccessKey(uiText(command.caption).c_str()), uiText(command.help)}) +
                    "\n";
                continue;
            }
            // Zoom in has "Ctrl++" and "Ctrl+=", which become "Ctrl+Plus, Ctrl+=": 17 characters,
            // then 6 spaces up to the help.
            std::string keys = keyForReading(command.keys[0]);
            if (command.keys[1])
                keys += ", " + keyForReading(command.keys[1]);
            addKeyLine(text, keys, uiText(command.help));
        }
    for (const KeyHelp& key : scrollKeysHelp())
        addKeyLine(text, uiText(key.keys), uiText(key.help));
    return text + closing;
}

std::string versionText(const char* version)
{
    return std::string("strview ") + version + "\n" + kLicenceNotice;
}

std::string usageText()
{
    return "Usage: strview [--help] [--version] [FILE]\n";
}

std::optional<Answer> answerWithoutWindow(const CommandLine& line, const char* version)
{
    switch (line.request) {
    case CommandLine::Request::window: return std::nullopt;
    case CommandLine::Request::help: return Answer{helpText(), false, 0};
    case CommandLine::Request::version: return Answer{versionText(version), false, 0};
    case CommandLine::Request::usageError: return Answer{"strview: " + line.problem + "\n" + usageText(), true, 2};
    }
    // Each request returns in the switch; this covers a value outside the enumeration, which is
    // treated like a window.
    return std::nullopt;
}

}  // namespace strview
