#include "cli/command_line.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace strview::cli {

const char* const kUsage =
    "Usage: strconv [-f] IN OUT\n"
    "       strconv --to bmp|png|str [-o DIR] [-f] [-j N] FILE...\n"
    "       strconv --into-wad TARGET.wad PICTURE\n"
    "       strconv --info [-j N] FILE...\n"
    "\n"
    "Converts pictures between STR, WAD, BMP and PNG files, the formats taken\n"
    "from the extensions (.str, .wad, .bmp, .png), with the same results as the\n"
    "strview window.\n"
    "\n"
    "  IN OUT              convert one file\n"
    "  --to FORMAT FILE... convert each FILE to FORMAT, beside it or in DIR\n"
    "  -o, --output-dir DIR  write the outputs of --to into DIR\n"
    "  --into-wad TARGET PICTURE\n"
    "                      write PICTURE over the pixel block of the existing\n"
    "                      WAD file TARGET, in place; a picture of another size\n"
    "                      is refused and TARGET left untouched\n"
    "  --info FILE...      print one line a file, fields separated by tabs:\n"
    "                      name, format, width, height, pixel form, and for a\n"
    "                      WAD file its entry count, block offset and block size\n"
    "  -f, --force         replace existing output files\n"
    "  -j, --jobs N        work on N files at once (default: one per core)\n"
    "  -h, --help          show this help\n"
    "      --version       show the version\n"
    "\n"
    "Every output is written to a temporary file and renamed into place when\n"
    "complete. Exit status: 0 all went well, 1 a file failed (the others are\n"
    "still done), 2 a usage error.\n";

namespace {

// The options' value, in the same or the next argument.
class Arguments {
public:
    Arguments(int argc, char** argv) : argc_(argc), argv_(argv) {}
    bool done() const { return next_ >= argc_; }
    std::string_view take() { return argv_[next_++]; }
    std::string_view valueFor(std::string_view option)
    {
        if (done())
            throw UsageError("option " + std::string(option) + " needs a value");
        return take();
    }

private:
    int argc_;
    char** argv_;
    int next_ = 1;
};

unsigned parseJobs(std::string_view text)
{
    unsigned n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n == 0 || n > 1024)
        throw UsageError("-j needs a number of jobs from 1 to 1024, not '" + std::string(text) + "'");
    return n;
}

void setMode(Request& request, bool& modeSet, Mode mode)
{
    if (modeSet)
        throw UsageError("--to, --into-wad and --info can't be used together");
    modeSet = true;
    request.mode = mode;
}

}  // namespace

Request parseCommandLine(int argc, char** argv)
{
    Request request;
    bool modeSet = false;
    bool optionsEnded = false;
    Arguments args(argc, argv);
    while (!args.done()) {
        const std::string_view arg = args.take();
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            request.files.emplace_back(arg);
            continue;
        }
        // "--name=value" is "--name value"; "-jN" and "-oDIR" are "-j N" and "-o DIR".
        std::string_view name = arg;
        std::optional<std::string_view> attached;
        if (arg.starts_with("--")) {
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                attached = arg.substr(eq + 1);
            }
        } else if (arg.size() > 2) {
            name = arg.substr(0, 2);
            attached = arg.substr(2);
        }
        const auto value = [&] { return attached ? *attached : args.valueFor(name); };
        const auto noValue = [&] {
            if (attached)
                throw UsageError("option " + std::string(name) + " takes no value");
        };

        if (name == "--") {
            noValue();
            optionsEnded = true;
        } else if (name == "-h" || name == "--help") {
            noValue();
            request.mode = Mode::help;
            return request;
        } else if (name == "--version") {
            noValue();
            request.mode = Mode::version;
            return request;
        } else if (name == "-f" || name == "--force") {
            noValue();
            request.force = true;
        } else if (name == "-j" || name == "--jobs") {
            request.jobs = parseJobs(value());
        } else if (name == "-o" || name == "--output-dir") {
            request.outputFolder = std::filesystem::path(value());
        } else if (name == "--to") {
            const std::string_view word = value();
            const auto kind = kindOfWord(word);
            if (!kind || *kind == FileKind::wad)
                throw UsageError("--to takes bmp, png or str, not '" + std::string(word) + "'");
            setMode(request, modeSet, Mode::convertMany);
            request.to = *kind;
        } else if (name == "--into-wad") {
            setMode(request, modeSet, Mode::intoWad);
            request.wad = std::filesystem::path(value());
        } else if (name == "--info") {
            noValue();
            setMode(request, modeSet, Mode::info);
        } else {
            throw UsageError("unknown option " + std::string(arg));
        }
    }

    if (request.outputFolder && request.mode != Mode::convertMany)
        throw UsageError("-o goes with --to");
    switch (request.mode) {
    case Mode::convertOne:
        if (request.files.size() != 2)
            throw UsageError("give one input and one output file, or one of --to, --into-wad and --info");
        for (const auto& file : request.files)
            if (!kindOfName(file))
                throw UsageError(file.string() + ": unknown file type (use .str, .wad, .bmp or .png)");
        if (kindOfName(request.files[1]) == FileKind::wad)
            throw UsageError("a picture goes into a WAD file with --into-wad");
        break;
    case Mode::intoWad:
        if (request.files.size() != 1)
            throw UsageError("--into-wad takes the target WAD file and one picture");
        if (!kindOfName(request.files[0]))
            throw UsageError(request.files[0].string() + ": unknown file type (use .str, .wad, .bmp or .png)");
        break;
    case Mode::convertMany:
    case Mode::info:
        if (request.files.empty())
            throw UsageError("no files given");
        break;
    case Mode::help:
    case Mode::version:
        break;
    }
    return request;
}

}  // namespace strview::cli
