// SPDX-License-Identifier: MIT
// strconv's command line read in-process: each argument list with what it
// asks for, or the exact message of the usage error it gets. The program run
// as a whole (exit status 2, "Try 'strconv --help'.") is checked in cli_test.
#include "cli/command_line.h"
#include "formats/str/str_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace strview::cli {
namespace {

// Runs argument lists through parseCommandLine and compares the result, as one line of text, with
// the expected line. Each test hands a table of cases to check, which calls outcome for every row;
// outcome builds an argv, parses it, and returns either describe's summary of the Request or the
// usage error's message. Success and failure therefore share one string form and can sit in the
// same table. Many command lines are parsed in one process, so a parser that kept state from one
// call to the next would upset later rows. One further test compares the help text with the STR
// row limit.
const char* modeName(Mode mode)
{
    switch (mode) {
    case Mode::convertOne: return "one";
    case Mode::convertMany: return "many";
    case Mode::convertStream: return "stream";
    case Mode::intoWad: return "into-wad";
    case Mode::info: return "info";
    case Mode::help: return "help";
    case Mode::version: return "version";
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new Mode; until it gets a name here, its cases print "?".
    return "?";
}

// What a request asks for, in one line: the mode, the settings that differ
// from the defaults, then the operands in brackets.
std::string describe(const Request& r)
{
    std::string out = modeName(r.mode);
    // The target format is printed just for these two modes. In a stream without --to it reads bmp
    // even when the output is b.str, as a row below expects, so this field isn't a record of the
    // output's extension.
    if (r.mode == Mode::convertMany || r.mode == Mode::convertStream)
        out += " to=" + std::string(extensionOf(r.to));
    if (r.from)
        out += " from=" + std::string(extensionOf(*r.from));
    if (r.outputFolder)
        out += " o=" + r.outputFolder->string();
    if (r.mode == Mode::intoWad)
        out += " wad=" + r.wad.string();
    // Zero stands for no -j given. It can't be mistaken for a request, because the parser refuses
    // 0 and accepts 1 to 1024.
    if (r.jobs != 0)
        out += " j=" + std::to_string(r.jobs);
    // The flags come out in this fixed order, not in the order typed: -rfj4 is described as "j=4 f
    // r". Expected strings must follow it. The first pair names its type so that the list's
    // element type can be deduced; the bare braces after it convert to that type.
    for (const auto& [set, name] :
         {std::pair{r.force, " f"}, {r.noClobber, " n"}, {r.quiet, " q"}, {r.verbose, " v"}, {r.recursive, " r"}})
        if (set)
            out += name;
    // Help and version end before the operand list, so their expected text has no brackets. Flags
    // read earlier in the line are already in the text by now: -fh gives "help f".
    if (r.mode == Mode::help || r.mode == Mode::version)
        return out;
    out += " [";
    // An empty name adds nothing between the brackets, so "info []" means one operand that is the
    // empty string. It can't mean no operands, since --info without files is a usage error.
    for (std::size_t i = 0; i < r.files.size(); ++i)
        out += (i ? "|" : "") + r.files[i].string();
    return out + "]";
}

// The request's description, or "error: " and the usage error's message.
std::string outcome(const std::vector<std::string>& args)
{
    // The program's name takes the first place, as in a real argv, so the case's own words start
    // at index 1.
    std::vector<std::string> words{"strconv"};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into the strings in words, so words must be complete before the first
    // one is taken: a later insertion could move the strings and leave the pointers dangling.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    // A C argv ends with a null pointer that argc doesn't count, which is why the call below
    // passes words.size() and not argv.size().
    argv.push_back(nullptr);
    try {
        // The request is turned into text while words is still alive. Only UsageError is caught;
        // another exception type leaves this function and fails the test instead of passing for an
        // expected message.
        return describe(parseCommandLine(static_cast<int>(words.size()), argv.data()));
    } catch (const UsageError& e) {
        return std::string("error: ") + e.what();
    }
}

// One row of a table: the words after the program's name, and the exact text that outcome must
// return for them, with the "error: " prefix when a refusal is expected.
struct Case {
    std::vector<std::string> args;
    std::string expected;
};

void check(const std::vector<Case>& cases)
{
    for (const auto& c : cases) {
        std::string joined;
        // The quotes keep word boundaries visible in a failure message: an empty argument shows as
        // '' and a value with spaces stays in one piece.
        for (const auto& a : c.args)
            joined += "'" + a + "' ";
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, so one run shows
        // all the rows that differ.
        EXPECT_EQ(outcome(c.args), c.expected) << joined;
    }
}

TEST(CommandLine, ReadsEveryOptionInEachOfItsSpellings)
{
    // Each option appears in its short and long forms, and those with a value also in joined and
    // separate forms: -j3 and -j 3 both give j=3. Format names are read without regard to case, so
    // BMP becomes bmp. 1024 is the largest job count accepted.
    check({
        {{"a.str", "b.bmp"}, "one [a.str|b.bmp]"},
        {{"-f", "a.str", "b.bmp"}, "one f [a.str|b.bmp]"},
        {{"--force", "a.str", "b.bmp"}, "one f [a.str|b.bmp]"},
        {{"-n", "a.str", "b.bmp"}, "one n [a.str|b.bmp]"},
        {{"--no-clobber", "a.str", "b.bmp"}, "one n [a.str|b.bmp]"},
        {{"-q", "-v", "a.str", "b.bmp"}, "one q v [a.str|b.bmp]"},
        {{"--quiet", "--verbose", "a.str", "b.bmp"}, "one q v [a.str|b.bmp]"},
        {{"-j", "3", "a.str", "b.bmp"}, "one j=3 [a.str|b.bmp]"},
        {{"-j3", "a.str", "b.bmp"}, "one j=3 [a.str|b.bmp]"},
        {{"--jobs", "1024", "a.str", "b.bmp"}, "one j=1024 [a.str|b.bmp]"},
        {{"--jobs=7", "a.str", "b.bmp"}, "one j=7 [a.str|b.bmp]"},
        {{"--to", "png", "a.str", "b.bmp"}, "many to=png [a.str|b.bmp]"},
        {{"--to=str", "a.bmp"}, "many to=str [a.bmp]"},
        {{"--to", "BMP", "a.str"}, "many to=bmp [a.str]"},
        {{"--to", "png", "-o", "out", "-r", "dir"}, "many to=png o=out r [dir]"},
        {{"--to", "png", "--output-dir", "out", "--recursive", "dir"}, "many to=png o=out r [dir]"},
        {{"--to", "png", "--output-dir=out/sub", "dir"}, "many to=png o=out/sub [dir]"},
        {{"--into-wad", "t.wad", "a.bmp"}, "into-wad wad=t.wad [a.bmp]"},
        {{"--into-wad=t.wad", "a.png"}, "into-wad wad=t.wad [a.png]"},
        {{"--info", "a.str", "b.wad", "c.txt"}, "info [a.str|b.wad|c.txt]"},
        {{"--info", "-r", "-j2", "dir"}, "info j=2 r [dir]"},
        {{"--from", "wad", "-", "b.bmp"}, "stream to=bmp from=wad [-|b.bmp]"},
        {{"--from=PNG", "-", "b.str"}, "stream to=bmp from=png [-|b.str]"},
        {{"--to", "png", "a.str", "-"}, "stream to=png [a.str|-]"},
        {{"--from", "str", "--to", "bmp", "-", "-"}, "stream to=bmp from=str [-|-]"},
        {{"-h"}, "help"},
        {{"--help"}, "help"},
        {{"--version"}, "version"},
    });
}

TEST(CommandLine, OptionsCombineAndMixWithOperandsAsPeopleTypeThem)
{
    // Reading goes left to right, and that decides many of these rows. In -ofj2 the o comes first
    // and takes "fj2" as its folder, so neither force nor jobs is set, while in -fj2 both are.
    // Likewise --version comes before the bad "-j 0" and wins, but --bogus comes before --help and
    // is refused.
    check({
        // Options anywhere among the operands, operands kept in order.
        {{"a.str", "--to", "bmp", "b.str", "-f", "c.str"}, "many to=bmp f [a.str|b.str|c.str]"},
        {{"a.str", "b.bmp", "-v"}, "one v [a.str|b.bmp]"},
        // Short options combine; one that takes a value takes the rest of the
        // word, or the next word.
        {{"-fj2", "--to", "bmp", "a.str"}, "many to=bmp j=2 f [a.str]"},
        {{"-rfj4", "--to", "bmp", "dir"}, "many to=bmp j=4 f r [dir]"},
        {{"-qfj", "16", "--to", "bmp", "a.str"}, "many to=bmp j=16 f q [a.str]"},
        {{"-fo", "DIR", "--to", "bmp", "a.str"}, "many to=bmp o=DIR f [a.str]"},
        {{"-fo.", "--to=bmp", "a.str"}, "many to=bmp o=. f [a.str]"},
        {{"-ofj2", "--to", "bmp", "a.str"}, "many to=bmp o=fj2 [a.str]"},
        {{"-nv", "a.str", "b.bmp"}, "one n v [a.str|b.bmp]"},
        // A value is the next word whatever it looks like.
        {{"--to", "bmp", "-o", "-f", "a.str"}, "many to=bmp o=-f [a.str]"},
        {{"--to", "bmp", "-o", "--", "a.str"}, "many to=bmp o=-- [a.str]"},
        {{"--into-wad", "-", "a.bmp"}, "into-wad wad=- [a.bmp]"},
        // "-" and "" are operands; "--" makes every later word one.
        {{"--", "-f", "b.bmp"}, "error: -f: unknown file type (use .str, .wad, .bmp or .png)"},
        {{"--to", "bmp", "--", "-f.str", "--info"}, "many to=bmp [-f.str|--info]"},
        {{"--to", "bmp", "--", "--", "a.str"}, "many to=bmp [--|a.str]"},
        {{"--to", "bmp", "a.str", "--"}, "many to=bmp [a.str]"},
        {{"--info", ""}, "info []"},
        // --help and --version answer at once, whatever follows.
        {{"--help", "--bogus"}, "help"},
        {{"--version", "-j", "0"}, "version"},
        {{"a.str", "-h", "b.txt"}, "help"},
        {{"-fh", "x"}, "help f"},
        {{"--bogus", "--help"}, "error: unknown option --bogus"},
    });
}

// POSIXLY_CORRECT asks getopt to end the options at the first operand; strconv
// reads its command line one way whatever the environment says.
TEST(CommandLine, OptionsStillMixWithOperandsUnderPosixlyCorrect)
{
    ::setenv("POSIXLY_CORRECT", "1", 1);
    // If options ended at a.str, then --to, bmp and -f would turn into operands and the first row
    // would fail. A mismatch in check doesn't leave the test, so the variable is still removed
    // afterwards.
    check({
        {{"a.str", "--to", "bmp", "b.str", "-f"}, "many to=bmp f [a.str|b.str]"},
        {{"a.str", "b.txt", "-h"}, "help"},
    });
    ::unsetenv("POSIXLY_CORRECT");
}

// The help tells the row limit that the STR writer's refusal names: the two
// must not drift apart.
TEST(CommandLine, TheHelpGivesTheStrRowLimitTheWriterRefusesBy)
{
    // The whole phrase is searched for, so the help must keep "at most N rows" on one line with
    // the number in plain digits; a line break or a thousands separator inside it fails the test.
    EXPECT_NE(std::string(kUsage).find("at most " + std::to_string(kStrMaxWrittenRows) + " rows"), std::string::npos);
}

TEST(CommandLine, AWrongWordIsNamedInTheMessage)
{
    // A bad letter is named alone when it is the whole word and with its word when it is in a
    // group: -z, but "-z in -fz". After a flag such as -f, "=" is read as another letter, hence
    // "-= in -f=1". A group is checked to its end before help answers, so -hz is an error although
    // "--help --bogus" is not. A repeated --to counts as a second choice of mode, even with the
    // same option. Job count errors say -j for --jobs too, whereas a missing value or folder is
    // reported under the spelling used.
    check({
        {{}, "error: give one input and one output file, or one of --to, --into-wad and --info"},
        {{"a.txt"}, "error: give one input and one output file, or one of --to, --into-wad and --info"},
        {{"a.str", "b.txt"}, "error: b.txt: unknown file type (use .str, .wad, .bmp or .png)"},
        {{"a.str", "b.wad"}, "error: a picture goes into a WAD file with --into-wad"},
        {{"--bogus", "a.str", "b.bmp"}, "error: unknown option --bogus"},
        {{"--bogus=1", "a.str", "b.bmp"}, "error: unknown option --bogus=1"},
        {{"---force", "a.str", "b.bmp"}, "error: unknown option ---force"},
        {{"--=bmp", "a.str", "b.bmp"}, "error: unknown option --=bmp"},
        // Long names are whole words: no abbreviations.
        {{"--verb", "a.str", "b.bmp"}, "error: unknown option --verb"},
        {{"--in", "a.str"}, "error: unknown option --in"},
        {{"--out", "dir", "--to", "bmp", "a.str"}, "error: unknown option --out"},
        {{"--forc=1", "a.str", "b.bmp"}, "error: unknown option --forc=1"},
        {{"-z"}, "error: unknown option -z"},
        {{"-fz", "a.str", "b.bmp"}, "error: unknown option -z in -fz"},
        {{"-zf", "a.str", "b.bmp"}, "error: unknown option -z in -zf"},
        {{"-f=1", "a.str", "b.bmp"}, "error: unknown option -= in -f=1"},
        {{"-f:", "a.str", "b.bmp"}, "error: unknown option -: in -f:"},
        {{"-f-", "a.str", "b.bmp"}, "error: unknown option -- in -f-"},
        {{"-hz"}, "error: unknown option -z in -hz"},
        {{"-5", "a.str", "b.bmp"}, "error: unknown option -5"},
        {{"--quiet=1", "a.str", "b.bmp"}, "error: option --quiet takes no value"},
        {{"--help=1"}, "error: option --help takes no value"},
        {{"--info=x", "a.str"}, "error: option --info takes no value"},
        {{"-j"}, "error: option -j needs a value"},
        {{"-fj"}, "error: option -j needs a value"},
        {{"--jobs"}, "error: option --jobs needs a value"},
        {{"-o"}, "error: option -o needs a value"},
        {{"--output-dir"}, "error: option --output-dir needs a value"},
        {{"--to"}, "error: option --to needs a value"},
        {{"--from"}, "error: option --from needs a value"},
        {{"--into-wad"}, "error: option --into-wad needs a value"},
        {{"-j", "0", "a.str", "b.bmp"}, "error: -j needs a number of jobs from 1 to 1024, not '0'"},
        {{"-j1025", "a.str", "b.bmp"}, "error: -j needs a number of jobs from 1 to 1024, not '1025'"},
        {{"-jf", "a.str", "b.bmp"}, "error: -j needs a number of jobs from 1 to 1024, not 'f'"},
        {{"--jobs=", "a.str", "b.bmp"}, "error: -j needs a number of jobs from 1 to 1024, not ''"},
        {{"--jobs", "2x", "a.str", "b.bmp"}, "error: -j needs a number of jobs from 1 to 1024, not '2x'"},
        {{"-j", "-1", "a.str", "b.bmp"}, "error: -j needs a number of jobs from 1 to 1024, not '-1'"},
        {{"-o", "", "--to", "bmp", "a.str"}, "error: option -o needs a folder"},
        {{"--output-dir=", "--to", "bmp", "a.str"}, "error: option --output-dir needs a folder"},
        {{"--to", "gif", "a.str"}, "error: --to takes bmp, png or str, not 'gif'"},
        {{"--to=wad", "a.str"}, "error: --to takes bmp, png or str, not 'wad'"},
        {{"--from", "gif", "-", "b.bmp"}, "error: --from takes str, wad, bmp or png, not 'gif'"},
        {{"--info", "--to", "bmp", "a.str"}, "error: --to, --into-wad and --info can't be used together"},
        {{"--to", "bmp", "--to", "png", "a.str"}, "error: --to, --into-wad and --info can't be used together"},
        {{"--to", "bmp"}, "error: no files given"},
        {{"--info"}, "error: no files given"},
        {{"-nf", "a.str", "b.bmp"}, "error: -f replaces existing outputs and -n skips them: give one of them"},
        {{"-o", "out", "a.str", "b.bmp"}, "error: -o goes with --to"},
        {{"-r", "a.str", "b.bmp"}, "error: -r goes with --to or --info"},
        // --from sets the kind of named files too.
        {{"--from", "str", "a.str", "b.bmp"}, "one from=str [a.str|b.bmp]"},
        {{"--from", "str", "--to", "bmp", "a.str", "-"}, "stream to=bmp from=str [a.str|-]"},
        {{"-", "b.bmp"}, "error: - as the input needs --from FORMAT"},
        {{"a.str", "-"}, "error: - as the output needs --to FORMAT"},
        {{"--from", "str", "-", "b.txt"}, "error: b.txt: unknown file type (use .str, .wad, .bmp or .png)"},
        {{"--from", "str", "-", "b.wad"}, "error: a picture goes into a WAD file with --into-wad"},
        {{"--to", "bmp", "a.txt", "-"}, "error: a.txt: unknown file type (use .str, .wad, .bmp or .png)"},
        {{"--info", "-"}, "error: - goes in a one-file conversion: --from FORMAT - OUT, or --to FORMAT IN -"},
        {{"--to", "bmp", "-", "a.str", "t.wad"},
         "error: - goes in a one-file conversion: --from FORMAT - OUT, or --to FORMAT IN -"},
        {{"--into-wad", "t.wad"},
         "error: --into-wad takes the WAD file, then one picture: strconv --into-wad WAD PICTURE"},
        {{"--into-wad", "t.wad", "a.str", "b.str"},
         "error: --into-wad takes the WAD file, then one picture: strconv --into-wad WAD PICTURE"},
        {{"--into-wad", "t.wad", "a.txt"}, "error: a.txt: unknown file type (use .str, .wad, .bmp or .png)"},
    });
}

// One file alone, as dropping it on the program gives it: its output beside
// it, on the other side of the exchange (STR and WAD to BMP, BMP and PNG to
// STR), with every check of a one-file conversion.
TEST(CommandLine, OneFileAloneGetsItsOutputBesideIt)
{
    // Just the last extension is replaced, so a.tar.str gives a.tar.bmp, and a name without one
    // gains it: picture becomes picture.str. With --from wad, a.dat is treated as a WAD and goes
    // to a.bmp. The describe function doesn't print --dither, so its accepted row shows merely
    // that the option is allowed; with a.str the derived output is a BMP, and the option is
    // refused. A lone file still isn't a --to conversion, so -o and -r are turned down.
    check({
        {{"a.str"}, "one [a.str|a.bmp]"},
        {{"L.STR"}, "one [L.STR|L.bmp]"},
        {{"levels/a.wad"}, "one [levels/a.wad|levels/a.bmp]"},
        {{"a.bmp"}, "one [a.bmp|a.str]"},
        {{"-f", "a.png"}, "one f [a.png|a.str]"},
        {{"a.tar.str"}, "one [a.tar.str|a.tar.bmp]"},
        {{"--", "-a.str"}, "one [-a.str|-a.bmp]"},
        // --from names the kind of a file whose name doesn't.
        {{"--from", "bmp", "picture"}, "one from=bmp [picture|picture.str]"},
        {{"--from", "wad", "a.dat"}, "one from=wad [a.dat|a.bmp]"},
        {{"--dither", "a.bmp"}, "one [a.bmp|a.str]"},
        {{"--dither", "a.str"},
         "error: --dither goes with STR outputs (--to str, or an output named .str): only they hold 15-bit colour; "
         "BMP, PNG and a WAD's block keep 24 bits"},
        {{"a"}, "error: give one input and one output file, or one of --to, --into-wad and --info"},
        {{"-"}, "error: - goes in a one-file conversion: --from FORMAT - OUT, or --to FORMAT IN -"},
        {{"-o", "out", "a.str"}, "error: -o goes with --to"},
        {{"-r", "a.str"}, "error: -r goes with --to or --info"},
    });
}

}  // namespace
}  // namespace strview::cli
