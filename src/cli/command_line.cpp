// SPDX-License-Identifier: MIT
#include "cli/command_line.h"
#include "cli/operand_files.h"
#include "core/path_text.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <getopt.h>
#include <string_view>
#include <vector>

namespace strview::cli {

// Turns the words of a command line into a Request, or throws a UsageError whose message says what
// is wrong with them. Parser::parse() lets getopt_long split the words, checks each option's
// spelling itself and lets apply() store what the option means, while operands collect in the
// order given. Only when the words are used up does check() fill in what was left out, settle the
// mode and test the combination, since options may come before or after the operands they concern.
// The mode and the places of the operands carry most of the meaning, so the later tests depend on
// the earlier steps having run. The scan uses getopt's global variables, so two calls must not
// overlap. The help text is a plain constant that has to be kept in step with the options by hand.
const char* const kUsage =
    "Usage: strconv [-fnqv] [--from FORMAT] [--dither] [--strict] [--any-size]\n"
    "               IN OUT\n"
    "       strconv [-fnqv] [--from FORMAT] [--dither] [--strict] [--any-size] FILE\n"
    "       strconv --to bmp|png|str [-o DIR] [-fnqrv] [-j N] [--from FORMAT]\n"
    "               [--dither] [--strict] [--any-size] FILE|FOLDER...\n"
    "       strconv --into-wad WAD PICTURE [--any-size]\n"
    "       strconv --page N|A-B [-fnqv] WAD OUT\n"
    "       strconv --to bmp|png|str --split-pages [-o DIR] [-fnqv] WAD...\n"
    "       strconv --into-wad WAD --page N PICTURE\n"
    "       strconv --into-wad WAD --pages FOLDER|PICTURE...\n"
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
    "  --page N, --page A-B\n"
    "                      take only texture page N (pages A to B) of a WAD\n"
    "                      input: the block's rows 256 N to 256 N + 255, page\n"
    "                      0 at the top; a last page the block holds in part\n"
    "                      has fewer rows, and is said to; with --into-wad,\n"
    "                      write PICTURE over page N only\n"
    "  --split-pages       with --to, write each page of each WAD input to a\n"
    "                      file of its own, beside it or in DIR, numbered so\n"
    "                      that they sort: level-page-00.png, level-page-01.png\n"
    "  --pages FOLDER|PICTURE...\n"
    "                      with --into-wad, put back every page whose number\n"
    "                      the picture's name carries (level-page-03.png is page\n"
    "                      3; in a FOLDER, pictures without one are skipped),\n"
    "                      all at once: WAD changes only if every one fits\n"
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
    "  --any-size          convert a picture however much larger it is than its\n"
    "                      file (see Limits)\n"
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
    "Limits: an STR file is written with at most 838860 rows, a BMP or PNG\n"
    "file with at most 1 GiB of pixels; an empty picture is not written.\n"
    "Standard input is read up to 1 GiB, and not from a terminal. A picture of\n"
    "more than 4096 pixels for each byte of its file (and more than 4194304\n"
    "pixels) is refused unless --any-size is given: no real compression comes\n"
    "near that, and such a file would cost far more than its size to convert.\n"
    "\n"
    "Every output is written to a temporary file and renamed into place when\n"
    "complete. A long batch shows a progress bar when standard error is a\n"
    "terminal (not with TERM=dumb). Exit status: 0 all went well, 1 a file\n"
    "failed (the others are still done) or standard output could not be\n"
    "written, 2 a usage error.\n";

namespace {

// getopt_long reads the words; what they mean, and every message, is ours.
// "-": operands come back in order among the options (as code 1), so that
// `a.str --to bmp b.str` keeps its order; ":": a missing value is told apart
// from an unknown option.
constexpr const char* kShortOptions = "-:hfnqvrj:o:";

// Codes of the options with a long name only, past every character.
enum LongOnly : int {
    // Starting at 256 keeps these codes apart from the option letters and from code 1, which marks
    // an operand. The others count up from here, and their order is free, because they are used by
    // name only.
    kVersion = 256,
    kTo,
    kFrom,
    kIntoWad,
    kInfo,
    kDither,
    kStrict,
    kPage,
    kSplitPages,
    kPages,
    kAnySize
};

// Read twice for each long option: by getopt_long to split the words, and by findLong() to insist
// on the whole name. An entry with a letter as its code shares that letter's case in apply(), so
// --force and -f can't drift apart. The closing entry of nulls ends the table for getopt_long and
// must stay last.
constexpr ::option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"force", no_argument, nullptr, 'f'},
    {"no-clobber", no_argument, nullptr, 'n'},
    {"quiet", no_argument, nullptr, 'q'},
    {"verbose", no_argument, nullptr, 'v'},
    {"recursive", no_argument, nullptr, 'r'},
    {"jobs", required_argument, nullptr, 'j'},
    {"output-dir", required_argument, nullptr, 'o'},
    {"to", required_argument, nullptr, kTo},
    {"from", required_argument, nullptr, kFrom},
    {"into-wad", required_argument, nullptr, kIntoWad},
    {"info", no_argument, nullptr, kInfo},
    {"dither", no_argument, nullptr, kDither},
    {"strict", no_argument, nullptr, kStrict},
    {"page", required_argument, nullptr, kPage},
    {"split-pages", no_argument, nullptr, kSplitPages},
    {"pages", no_argument, nullptr, kPages},
    {"any-size", no_argument, nullptr, kAnySize},
    {nullptr, 0, nullptr, 0},
};

// Finds an option by its exact name, without the dashes. The pointer leads into the constant
// table, so it stays valid; null means that no option has this name.
const ::option* findLong(std::string_view name)
{
    // The closing entry has a null name, and comparing a string_view with a null pointer is
    // undefined, so the name is tested first.
    for (const ::option& option : kLongOptions)
        if (option.name && name == option.name)
            return &option;
    return nullptr;
}

// Accepts plain decimal digits only: from_chars takes no leading blank or plus sign, and no minus
// sign for an unsigned number. 0 is refused because Request::jobs uses it for "one per core",
// which is what leaving out -j gives.
unsigned parseJobs(std::string_view text)
{
    unsigned n = 0;
    // from_chars stops at the first character that isn't a digit and calls that a success: "12x"
    // gives n = 12 with end at the x. Comparing end with the end of the text is what refuses it.
    // An empty text or a number too large for unsigned comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n == 0 || n > 1024)
        throw UsageError("-j needs a number of jobs from 1 to 1024, not '" + std::string(text) + "'");
    return n;
}

// Serves --to and --from, which differ in one point: a WAD can be an input, but --to can't make
// one. The message lists just the words that the option at hand takes.
FileKind parseFormat(std::string_view option, std::string_view word, bool wadAllowed)
{
    // Empty when the word names no format, so it must be tested before it is dereferenced.
    const auto kind = kindOfWord(word);
    if (!kind || (*kind == FileKind::wad && !wadAllowed))
        throw UsageError(std::string(option) + (wadAllowed ? " takes str, wad, bmp or png" : " takes bmp, png or str") +
                         ", not '" + std::string(word) + "'");
    return *kind;
}

// Good for one parse: request_ and modeSet_ gather state as the words go by and are not reset, so
// a second command line needs a new Parser.
class Parser {
public:
    Parser(int argc, char** argv)
        : argc_(argc),
          argv_(argv)
    {
    }

    // Each turn of the loop handles one option or one operand, so a group such as "-fnj4" takes
    // three turns on the same word. The Request is handed out either early, for help and version,
    // or after check() has passed it.
    Request parse()
    {
        ::opterr = 0;  // no messages of getopt's own
        ::optind = 0;  // a whole new scan, on glibc and mingw-w64 alike
        for (;;) {
            // The word getopt_long reads now; it moves on past the word when
            // done with it, also after the last letter of "-fj2".
            const int word = std::max(::optind, 1);
            // Gives 1 for an operand, '?' for an option it can't accept, ':' for a missing value,
            // -1 at the end, and otherwise the option's own code. The index of the long option
            // isn't asked for, as longOption() looks the name up again.
            const int code = ::getopt_long(argc_, argv_, kShortOptions, kLongOptions, nullptr);
            // mingw-w64's getopt_long ends the options at a "-" that ends a
            // group of letters ("-f-"), without moving on; glibc's calls it
            // unknown. It is unknown on both.
            if (code == -1 && ::optind == word && word < argc_)
                shortOption('?', argv_[word], '-');
            // Comes when the words run out or after a "--". Either way optind now stands at the
            // first word not yet read, where the loop over the remaining operands starts.
            if (code == -1)
                break;
            // The leading "-" in kShortOptions brings operands here one by one. A lone "-" is an
            // operand too, and check() gives it its meaning.
            if (code == 1) {
                addOperand(::optarg);
                continue;
            }
            // The word the option stands in, taken by the index saved before the call: for "--to
            // bmp" optind has already moved past "bmp", but this is still "--to".
            const std::string_view arg = argv_[word];
            if (arg.starts_with("--"))
                longOption(code, arg);
            else
                shortOption(code, arg);
            // --help and --version answer at once, once their word is read.
            if ((request_.mode == Mode::help || request_.mode == Mode::version) && ::optind > word)
                return request_;
        }
        // Every word after "--" is an operand.
        for (int i = ::optind; i < argc_; ++i)
            addOperand(argv_[i]);
        // Has to wait for the last word: in "a.str b.str --to bmp" the operands are read before
        // the option that says what to do with them.
        check();
        return request_;
    }

private:
    // An operand names files; a wildcard in it names those that match, where
    // no shell has expanded it (operand_files.h).
    void addOperand(std::string_view word)
    {
        // One word can give several paths. They go to the end of the list, so the command line's
        // order is kept; check() relies on it when it takes files[0] as IN and files[1] as OUT.
        std::vector<std::filesystem::path> files = operandFiles(word);
        request_.files.insert(request_.files.end(), std::make_move_iterator(files.begin()),
                              std::make_move_iterator(files.end()));
    }

    // getopt_long also takes an abbreviation ("--verb"); strconv takes whole
    // names only, so that no later option can change what a command line
    // in a script means.
    void longOption(int code, std::string_view arg)
    {
        // Splits "--name=value": in "--to=bmp" the '=' is at 4, so the name is the 4 - 2 = 2
        // characters from position 2, "to". Without a '=' the name runs to the end of the word.
        const auto eq = arg.find('=');
        const std::string_view name = arg.substr(2, eq == std::string_view::npos ? std::string_view::npos : eq - 2);
        // The lookup comes before the look at `code`, because getopt_long reports an abbreviation
        // such as "--verb" as a valid --verbose. It is this lookup that turns it down.
        const ::option* option = findLong(name);
        if (!option)
            throw UsageError("unknown option " + std::string(arg));
        // Leaves out the value, so that messages name the option alone.
        const std::string shown = "--" + std::string(name);
        // A whole name goes wrong one way only: with a value it doesn't take,
        // or without the one it needs.
        if (code == '?' || code == ':')
            throw UsageError("option " + shown +
                             (option->has_arg == no_argument ? " takes no value" : " needs a value"));
        // optarg is null for an option without a value, and a string_view can't be made from a
        // null pointer, hence the empty string.
        apply(code, shown, ::optarg ? ::optarg : "");
    }

    // "-fnj4" is "-f -n -j 4", the last one taking the rest of the word, or
    // the next word, as its value: getopt_long's own reading of short options.
    void shortOption(int code, std::string_view arg, int letter = ::optopt)
    {
        // The letter can't be taken from `code` here, as that is '?' itself. getopt_long leaves it
        // in optopt, which the default argument reads afresh at each call; parse() passes '-'
        // itself for the case it detects on its own.
        if (code == '?') {
            // The whole word is added only if it holds more than the one letter: "-x" gives
            // "unknown option -x", while "-fx" gives "unknown option -x in -fx".
            const std::string shown = shortName(letter);
            throw UsageError("unknown option " + shown + (arg.size() > 2 ? " in " + std::string(arg) : ""));
        }
        // Reached when -j or -o is the last thing on the command line, with neither the rest of a
        // word nor a next word to take.
        if (code == ':')
            throw UsageError("option " + shortName(letter) + " needs a value");
        // For an accepted short option the code is the letter itself.
        apply(code, shortName(code), ::optarg ? ::optarg : "");
    }

    static std::string shortName(int letter) { return {'-', static_cast<char>(letter)}; }

    // The one place where options change the request, for long and short spellings alike. `shown`
    // is the spelling to use in messages. An option given again overwrites its earlier value,
    // except for those that go through setMode(), which refuse a second one. Combinations are left
    // to check(), since the rest of the line isn't known yet.
    void apply(int code, const std::string& shown, std::string_view value)
    {
        switch (code) {
        // Help and version set the mode directly, not through setMode(), so "--to bmp --help"
        // shows the help instead of complaining about two modes.
        case 'h': request_.mode = Mode::help; break;
        case kVersion: request_.mode = Mode::version; break;
        case 'f': request_.force = true; break;
        case 'n': request_.noClobber = true; break;
        case 'q': request_.quiet = true; break;
        case 'v': request_.verbose = true; break;
        case 'r': request_.recursive = true; break;
        case 'j': request_.jobs = parseJobs(value); break;
        case 'o':
            // Catches `-o ""` and "--output-dir=", where getopt_long does find a value, but an
            // empty one.
            if (value.empty())
                throw UsageError("option " + shown + " needs a folder");
            request_.outputFolder = pathFromUtf8(value);
            break;
        case kTo:
            // Stored apart from the mode, because check() may turn convertMany into convertStream
            // and the format is still needed then.
            request_.to = parseFormat(shown, value, false);
            setMode(Mode::convertMany);
            break;
        case kFrom: request_.from = parseFormat(shown, value, true); break;
        case kIntoWad:
            // Called first, so that a second mode option is refused before the WAD's path is
            // stored.
            setMode(Mode::intoWad);
            request_.wad = pathFromUtf8(value);
            break;
        case kInfo: setMode(Mode::info); break;
        case kDither: request_.dither = true; break;
        case kStrict: request_.strict = true; break;
        case kPage:
            // An empty result means the text is no page or range. It can't be left at that,
            // because an empty `pages` stands for "no --page given" in the checks that follow.
            request_.pages = parsePageRange(value);
            if (!request_.pages)
                throw UsageError(shown + " takes a page number or a range of them, such as 3 or 2-5, not '" +
                                 std::string(value) + "'");
            break;
        case kSplitPages: request_.splitPages = true; break;
        case kPages: request_.pagesByName = true; break;
        case kAnySize: request_.anySize = true; break;
        }
    }
    // Lets through one mode option on a command line. The same one twice is refused as well, so
    // "--to bmp --to png" fails and neither format silently wins.
    void setMode(Mode mode)
    {
        if (modeSet_)
            throw UsageError("--to, --into-wad and --info can't be used together");
        modeSet_ = true;
        request_.mode = mode;
    }

    // Judges by the name alone and doesn't open the file. It is for files whose format must come
    // from the extension.
    static void requireKnownKind(const std::filesystem::path& file)
    {
        if (!kindOfName(file))
            throw UsageError(utf8Name(file) + ": unknown file type (use .str, .wad, .bmp or .png)");
    }

    // STR and WAD pictures come out as BMP files to edit, and BMP and PNG
    // files go back as STR files.
    static std::filesystem::path besideOutput(const std::filesystem::path& input, FileKind kind)
    {
        // BMP and PNG are what remains when this is false: "a.wad" gives "a.bmp", "a.png" gives
        // "a.str". The kind comes from the caller, so with --from str a file "a.dat" gives "a.bmp"
        // too.
        const bool toBitmap = kind == FileKind::str || kind == FileKind::wad;
        return std::filesystem::path(input).replace_extension(extensionOf(toBitmap ? FileKind::bmp : FileKind::str));
    }

    // Compares the whole path, so "./-" is not the stream and can be used for a file that is
    // really called "-".
    static bool isStream(const std::filesystem::path& file) { return file == kStandardStream; }

    // Whether the request writes STR files, where --dither has colour to reduce.
    static bool writesStr(const Request& r)
    {
        // Asks about the mode as check() has settled it. convertStream may index files[1] without
        // a test because check() sets that mode only for two operands; convertOne has no such
        // promise yet and looks at the size first. A name of unknown kind compares unequal to str
        // and counts as no STR output.
        switch (r.mode) {
        case Mode::convertMany: return r.to == FileKind::str;
        case Mode::convertOne: return r.files.size() == 2 && kindOfName(r.files[1]) == FileKind::str;
        case Mode::convertStream:
            return isStream(r.files[1]) ? r.to == FileKind::str : kindOfName(r.files[1]) == FileKind::str;
        default: return false;
        }
    }

    // Completes the request, then tests it. The first two steps can add an output and change the
    // mode, and the tests below read both, so they have to stay first. The order of the tests also
    // decides which message a line with several mistakes gets.
    void check()
    {
        Request& r = request_;
        // One file alone (as when dropped on the program): beside itself, to
        // the other side of the exchange.
        if (r.mode == Mode::convertOne && r.files.size() == 1 && !isStream(r.files[0])) {
            // --from wins over the name. If neither tells the kind, no output is added, and the
            // count of operands in the switch below refuses the request.
            if (const auto kind = r.from ? r.from : kindOfName(r.files[0]))
                r.files.push_back(besideOutput(r.files[0], *kind));
        }
        // Looks at every operand, so a "-" in a longer list or with --info is refused below and
        // isn't taken for a file name.
        const bool anyStream = std::any_of(r.files.begin(), r.files.end(), isStream);
        // Both ways of writing it end up here: "--from str - out.bmp" arrives as convertOne, "--to
        // png a.str -" as convertMany. With any other number of operands there is no telling input
        // from output.
        if (anyStream && (r.mode == Mode::convertOne || r.mode == Mode::convertMany) && r.files.size() == 2)
            r.mode = Mode::convertStream;
        else if (anyStream)
            throw UsageError("- goes in a one-file conversion: --from FORMAT - OUT, or --to FORMAT IN -");
        if (r.force && r.noClobber)
            throw UsageError("-f replaces existing outputs and -n skips them: give one of them");
        // A conversion with "-" is no longer convertMany at this point, so "--to png -o DIR a.str
        // -" is refused here: its one output is already named.
        if (r.outputFolder && r.mode != Mode::convertMany)
            throw UsageError("-o goes with --to");
        if (r.recursive && r.mode != Mode::convertMany && r.mode != Mode::info)
            throw UsageError("-r goes with --to or --info");
        if (r.dither && !writesStr(r))
            throw UsageError(
                "--dither goes with STR outputs (--to str, or an output named .str): only they "
                "hold 15-bit colour; BMP, PNG and a WAD's block keep 24 bits");
        // Needs the settled mode, but runs before the operands are counted, so it can't assume
        // that there are any.
        checkPages(r);
        switch (r.mode) {
        case Mode::convertOne:
            // Two are there either because the user gave both or because the output was added
            // above.
            if (r.files.size() != 2)
                throw UsageError("give one input and one output file, or one of --to, --into-wad and --info");
            // --from speaks for the input only. The output's format still has to come from its
            // name, so that is tested in any case.
            if (!r.from)
                requireKnownKind(r.files[0]);
            requireKnownKind(r.files[1]);
            // Concerns outputs the user named, as besideOutput() gives only .bmp and .str names.
            if (kindOfName(r.files[1]) == FileKind::wad)
                throw UsageError("a picture goes into a WAD file with --into-wad");
            break;
        case Mode::convertStream:
            // Standard input has no name to take a format from.
            if (isStream(r.files[0]) && !r.from)
                throw UsageError("- as the input needs --from FORMAT");
            // `to` can't answer this, because it is bmp by default. In this mode modeSet_ means
            // that --to was given: --into-wad and --info with a "-" have been refused above.
            if (isStream(r.files[1]) && !modeSet_)
                throw UsageError("- as the output needs --to FORMAT");
            if (!isStream(r.files[0]) && !r.from)
                requireKnownKind(r.files[0]);
            // A named output goes by its extension, as in writesStr(), even when --to is given as
            // well.
            if (!isStream(r.files[1])) {
                requireKnownKind(r.files[1]);
                if (kindOfName(r.files[1]) == FileKind::wad)
                    throw UsageError("a picture goes into a WAD file with --into-wad");
            }
            break;
        case Mode::intoWad:
            // Any number of pictures and folders will do, and a folder has no extension to judge,
            // so only an empty list is refused here.
            if (r.pagesByName) {
                if (r.files.empty())
                    throw UsageError("--pages takes the folder or the pictures of the pages to put back");
                break;
            }
            // The WAD itself came as the option's value and isn't among the operands, so exactly
            // one is left, the picture.
            if (r.files.size() != 1)
                throw UsageError("--into-wad takes the WAD file, then one picture: strconv --into-wad WAD PICTURE");
            if (!r.from)
                requireKnownKind(r.files[0]);
            break;
        case Mode::convertMany:
        case Mode::info:
            // Names aren't tested here, since an operand may be a folder.
            if (r.files.empty())
                throw UsageError("no files given");
            break;
        // parse() returns before check() for these two; they are listed so that the switch covers
        // each Mode.
        case Mode::help:
        case Mode::version: break;
        }
    }

    // Pages are a WAD's: --page goes with one WAD input or with --into-wad
    // (one page), --split-pages with --to, --pages with --into-wad.
    static void checkPages(const Request& r)
    {
        if (r.pagesByName && r.mode != Mode::intoWad)
            throw UsageError("--pages goes with --into-wad: strconv --into-wad WAD --pages FOLDER");
        // The switch below would let this pass, as --into-wad with a single --page is valid there,
        // so it has to be caught here.
        if (r.pagesByName && r.pages)
            throw UsageError(
                "--page and --pages can't be used together: --pages takes each page from its "
                "picture's name");
        if (r.splitPages && r.mode != Mode::convertMany)
            throw UsageError("--split-pages goes with --to: strconv --to png --split-pages WAD");
        // The mode is convertMany by now, where the switch below refuses --page anyway; testing
        // first gives a message that explains the clash.
        if (r.splitPages && r.pages)
            throw UsageError("--split-pages writes every page; --page takes some of them into one file");
        if (!r.pages)
            return;
        switch (r.mode) {
        case Mode::intoWad:
            // One picture covers one page, so "--into-wad WAD --page 2-5 PICTURE" is refused.
            if (r.pages->count() != 1)
                throw UsageError("--into-wad writes one page at a time: --page N, or --pages FOLDER");
            return;
        case Mode::convertOne:
        case Mode::convertStream: {
            // --from decides if given, otherwise the input's name does. The test for an empty list
            // guards files[0], as "--page 3" without operands gets this far.
            const bool wadInput =
                r.from ? *r.from == FileKind::wad : !r.files.empty() && kindOfName(r.files[0]) == FileKind::wad;
            if (!wadInput)
                throw UsageError("--page takes pages of a WAD input: strconv --page N WAD OUT");
            return;
        }
        // Left for convertMany and info, which may take many files, while --page means one WAD.
        default: throw UsageError("--page goes with one WAD input and one output, or with --into-wad");
        }
    }

    // The caller's words, borrowed and not copied; they must outlast the parse.
    int argc_;
    char** argv_;
    // Set once --to, --into-wad or --info has been read. The mode alone can't tell this later,
    // because convertStream can come from a line with --to or without it.
    bool modeSet_ = false;
    Request request_;
};

}  // namespace

// A new Parser for each call keeps one command line's state out of the next. The Request owns its
// paths and values, so nothing in it points into argv. A UsageError goes on to the caller.
Request parseCommandLine(int argc, char** argv)
{
    return Parser(argc, argv).parse();
}

}  // namespace strview::cli
