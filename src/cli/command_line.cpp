#include "cli/command_line.h"
#include "core/path_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace strview::cli {

const char* const kUsage =
    "Usage: strconv [-fnqv] [--from FORMAT] [--dither] [--strict] IN OUT\n"
    "       strconv [-fnqv] [--from FORMAT] [--dither] [--strict] FILE\n"
    "       strconv --to bmp|png|str [-o DIR] [-fnqrv] [-j N] [--from FORMAT]\n"
    "               [--dither] [--strict] FILE|FOLDER...\n"
    "       strconv --into-wad WAD PICTURE\n"
    "       strconv --info [-r] [-j N] [--from FORMAT] FILE|FOLDER...\n"
    "       strconv --from FORMAT - OUT | --to FORMAT IN -\n"
    "\n"
    "Converts pictures between STR, WAD, BMP and PNG files, the formats taken\n"
    "from the extensions (.str, .wad, .bmp, .png), with the same results as the\n"
    "strview window.\n"
    "\n"
    "  IN OUT              convert one file\n"
    "  FILE                convert one file beside itself: an STR or WAD file to\n"
    "                      a BMP file of its name, a BMP or PNG file to an STR\n"
    "                      file (what dropping a file on the program does)\n"
    "  --to FORMAT FILE... convert each FILE to FORMAT, beside it or in DIR; a\n"
    "                      FOLDER stands for its .str, .wad, .bmp and .png files\n"
    "                      (others in it are skipped), in name order\n"
    "  -o, --output-dir DIR  write the outputs of --to into DIR, made if missing\n"
    "  -r, --recursive     take the files of sub-folders too; with -o, their\n"
    "                      outputs go into the same sub-folders of DIR\n"
    "  --into-wad WAD PICTURE\n"
    "                      write PICTURE over the pixel block of the existing\n"
    "                      WAD file WAD, keeping the rest of the file; a\n"
    "                      picture of another size is refused and WAD left\n"
    "                      untouched, and WAD is never left half-written\n"
    "  --info FILE...      print one line a file, fields separated by tabs:\n"
    "                      name, format, width, height, pixel form, then for an\n"
    "                      STR file the number of its words with the top bit\n"
    "                      (bit 15) set, for a WAD file its entry count, block\n"
    "                      offset and block size; folders as for --to\n"
    "  --from FORMAT       what every input holds, whatever its name: str, wad,\n"
    "                      bmp or png (needed for - as IN); a folder then gives\n"
    "                      only its files of that kind; --to FORMAT names what\n"
    "                      - as OUT gets\n"
    "  --dither            spread what 24-bit colour loses on its way to an STR\n"
    "                      file's 15 bits over the neighbouring pixels (error\n"
    "                      diffusion) instead of taking the nearest colour\n"
    "  --strict            a warning fails its file: nothing is written for it\n"
    "  -f, --force         replace existing output files\n"
    "  -n, --no-clobber    skip outputs that exist, quietly\n"
    "  -j, --jobs N        work on N files at once (default: one per core)\n"
    "  -q, --quiet         no progress bar, no warnings\n"
    "  -v, --verbose       print 'IN -> OUT' on standard error for each file\n"
    "                      written\n"
    "  -h, --help          show this help\n"
    "      --version       show the version\n"
    "\n"
    "Short options combine: -fj4 is -f -j 4, -fo DIR is -f -o DIR.\n"
    "\n"
    "BMP and PNG files hold 24-bit colour, so the top bit of an STR's 16-bit\n"
    "words, which the picture doesn't show, is not kept through them: STR to\n"
    "BMP and back clears it (--info counts the words that have it).\n"
    "\n"
    "Every output is written to a temporary file and renamed into place when\n"
    "complete. A long batch shows a progress bar when standard error is a\n"
    "terminal (not with TERM=dumb). Exit status: 0 all went well, 1 a file\n"
    "failed (the others are still done) or standard output could not be\n"
    "written, 2 a usage error.\n";

namespace {

struct Option {
    char shortName;  // 0: long name only
    std::string_view longName;
    bool takesValue;
};

constexpr std::array<Option, 15> kOptions{{
    {'h', "help", false},
    {0, "version", false},
    {'f', "force", false},
    {'n', "no-clobber", false},
    {'q', "quiet", false},
    {'v', "verbose", false},
    {'r', "recursive", false},
    {'j', "jobs", true},
    {'o', "output-dir", true},
    {0, "to", true},
    {0, "from", true},
    {0, "into-wad", true},
    {0, "info", false},
    {0, "dither", false},
    {0, "strict", false},
}};

const Option* findLong(std::string_view name)
{
    for (const Option& option : kOptions)
        if (option.longName == name)
            return &option;
    return nullptr;
}

const Option* findShort(char name)
{
    for (const Option& option : kOptions)
        if (option.shortName != 0 && option.shortName == name)
            return &option;
    return nullptr;
}

unsigned parseJobs(std::string_view text)
{
    unsigned n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n == 0 || n > 1024)
        throw UsageError("-j needs a number of jobs from 1 to 1024, not '" + std::string(text) + "'");
    return n;
}

FileKind parseFormat(std::string_view option, std::string_view word, bool wadAllowed)
{
    const auto kind = kindOfWord(word);
    if (!kind || (*kind == FileKind::wad && !wadAllowed))
        throw UsageError(std::string(option) + (wadAllowed ? " takes str, wad, bmp or png" : " takes bmp, png or str") +
                         ", not '" + std::string(word) + "'");
    return *kind;
}

class Parser {
public:
    Parser(int argc, char** argv) : argc_(argc), argv_(argv) {}

    Request parse()
    {
        while (next_ < argc_) {
            const std::string_view arg = argv_[next_++];
            if (optionsEnded_ || arg == kStandardStream || arg.size() < 2 || arg[0] != '-')
                request_.files.push_back(pathFromUtf8(arg));
            else if (arg == "--")
                optionsEnded_ = true;
            else if (arg.starts_with("--"))
                longOption(arg);
            else
                shortOptions(arg);
            if (request_.mode == Mode::help || request_.mode == Mode::version)
                return request_;
        }
        check();
        return request_;
    }

private:
    // "--name=value" is "--name value".
    void longOption(std::string_view arg)
    {
        const auto eq = arg.find('=');
        const std::string_view name = arg.substr(2, eq == std::string_view::npos ? std::string_view::npos : eq - 2);
        const Option* option = findLong(name);
        if (!option)
            throw UsageError("unknown option " + std::string(arg));
        const std::string shown = "--" + std::string(name);
        if (eq != std::string_view::npos) {
            if (!option->takesValue)
                throw UsageError("option " + shown + " takes no value");
            apply(*option, shown, arg.substr(eq + 1));
        } else {
            apply(*option, shown, option->takesValue ? valueFor(shown) : std::string_view());
        }
    }

    // "-fnj4" is "-f -n -j 4": letters without a value, then at most one that
    // takes the rest of the argument, or the next one, as its value.
    void shortOptions(std::string_view arg)
    {
        for (std::size_t i = 1; i < arg.size(); ++i) {
            const Option* option = findShort(arg[i]);
            const std::string shown = std::string("-") + arg[i];
            if (!option)
                throw UsageError("unknown option " + shown + (arg.size() > 2 ? " in " + std::string(arg) : ""));
            if (option->takesValue) {
                apply(*option, shown, i + 1 < arg.size() ? arg.substr(i + 1) : valueFor(shown));
                return;
            }
            apply(*option, shown, {});
        }
    }

    std::string_view valueFor(const std::string& option)
    {
        if (next_ >= argc_)
            throw UsageError("option " + option + " needs a value");
        return argv_[next_++];
    }

    void apply(const Option& option, const std::string& shown, std::string_view value)
    {
        const std::string_view name = option.longName;
        if (name == "help") {
            request_.mode = Mode::help;
        } else if (name == "version") {
            request_.mode = Mode::version;
        } else if (name == "force") {
            request_.force = true;
        } else if (name == "no-clobber") {
            request_.noClobber = true;
        } else if (name == "quiet") {
            request_.quiet = true;
        } else if (name == "verbose") {
            request_.verbose = true;
        } else if (name == "recursive") {
            request_.recursive = true;
        } else if (name == "jobs") {
            request_.jobs = parseJobs(value);
        } else if (name == "output-dir") {
            if (value.empty())
                throw UsageError("option " + shown + " needs a folder");
            request_.outputFolder = pathFromUtf8(value);
        } else if (name == "to") {
            request_.to = parseFormat(shown, value, false);
            setMode(Mode::convertMany);
        } else if (name == "from") {
            request_.from = parseFormat(shown, value, true);
        } else if (name == "into-wad") {
            setMode(Mode::intoWad);
            request_.wad = pathFromUtf8(value);
        } else if (name == "info") {
            setMode(Mode::info);
        } else if (name == "dither") {
            request_.dither = true;
        } else if (name == "strict") {
            request_.strict = true;
        }
    }

    void setMode(Mode mode)
    {
        if (modeSet_)
            throw UsageError("--to, --into-wad and --info can't be used together");
        modeSet_ = true;
        request_.mode = mode;
    }

    static void requireKnownKind(const std::filesystem::path& file)
    {
        if (!kindOfName(file))
            throw UsageError(utf8Name(file) + ": unknown file type (use .str, .wad, .bmp or .png)");
    }

    // STR and WAD pictures come out as BMP files to edit, and BMP and PNG
    // files go back as STR files.
    static std::filesystem::path besideOutput(const std::filesystem::path& input, FileKind kind)
    {
        const bool toBitmap = kind == FileKind::str || kind == FileKind::wad;
        return std::filesystem::path(input).replace_extension(extensionOf(toBitmap ? FileKind::bmp : FileKind::str));
    }

    static bool isStream(const std::filesystem::path& file) { return file == kStandardStream; }

    // Whether the request writes STR files, where --dither has colour to reduce.
    static bool writesStr(const Request& r)
    {
        switch (r.mode) {
        case Mode::convertMany: return r.to == FileKind::str;
        case Mode::convertOne: return r.files.size() == 2 && kindOfName(r.files[1]) == FileKind::str;
        case Mode::convertStream:
            return isStream(r.files[1]) ? r.to == FileKind::str : kindOfName(r.files[1]) == FileKind::str;
        default: return false;
        }
    }

    void check()
    {
        Request& r = request_;
        // One file alone (as when dropped on the program): beside itself, to
        // the other side of the exchange.
        if (r.mode == Mode::convertOne && r.files.size() == 1 && !isStream(r.files[0])) {
            if (const auto kind = r.from ? r.from : kindOfName(r.files[0]))
                r.files.push_back(besideOutput(r.files[0], *kind));
        }
        const bool anyStream = std::any_of(r.files.begin(), r.files.end(), isStream);
        if (anyStream && (r.mode == Mode::convertOne || r.mode == Mode::convertMany) && r.files.size() == 2)
            r.mode = Mode::convertStream;
        else if (anyStream)
            throw UsageError("- goes in a one-file conversion: --from FORMAT - OUT, or --to FORMAT IN -");
        if (r.force && r.noClobber)
            throw UsageError("-f replaces existing outputs and -n skips them: give one of them");
        if (r.outputFolder && r.mode != Mode::convertMany)
            throw UsageError("-o goes with --to");
        if (r.recursive && r.mode != Mode::convertMany && r.mode != Mode::info)
            throw UsageError("-r goes with --to or --info");
        if (r.dither && !writesStr(r))
            throw UsageError("--dither goes with STR outputs (--to str, or an output named .str): only they "
                             "hold 15-bit colour; BMP, PNG and a WAD's block keep 24 bits");
        switch (r.mode) {
        case Mode::convertOne:
            if (r.files.size() != 2)
                throw UsageError("give one input and one output file, or one of --to, --into-wad and --info");
            if (!r.from)
                requireKnownKind(r.files[0]);
            requireKnownKind(r.files[1]);
            if (kindOfName(r.files[1]) == FileKind::wad)
                throw UsageError("a picture goes into a WAD file with --into-wad");
            break;
        case Mode::convertStream:
            if (isStream(r.files[0]) && !r.from)
                throw UsageError("- as the input needs --from FORMAT");
            if (isStream(r.files[1]) && !modeSet_)
                throw UsageError("- as the output needs --to FORMAT");
            if (!isStream(r.files[0]) && !r.from)
                requireKnownKind(r.files[0]);
            if (!isStream(r.files[1])) {
                requireKnownKind(r.files[1]);
                if (kindOfName(r.files[1]) == FileKind::wad)
                    throw UsageError("a picture goes into a WAD file with --into-wad");
            }
            break;
        case Mode::intoWad:
            if (r.files.size() != 1)
                throw UsageError("--into-wad takes the WAD file, then one picture: strconv --into-wad WAD PICTURE");
            if (!r.from)
                requireKnownKind(r.files[0]);
            break;
        case Mode::convertMany:
        case Mode::info:
            if (r.files.empty())
                throw UsageError("no files given");
            break;
        case Mode::help:
        case Mode::version:
            break;
        }
    }

    int argc_;
    char** argv_;
    int next_ = 1;
    bool optionsEnded_ = false;
    bool modeSet_ = false;
    Request request_;
};

}  // namespace

Request parseCommandLine(int argc, char** argv)
{
    return Parser(argc, argv).parse();
}

}  // namespace strview::cli
