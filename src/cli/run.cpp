// SPDX-License-Identifier: MIT
#include "cli/run.h"

#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/describe_file.h"
#include "cli/input_files.h"
#include "cli/standard_output.h"
#include "convert/conversion.h"
#include "core/errors.h"
#include "core/byte_source.h"
#include "core/file.h"
#include "core/licence.h"
#include "core/path_text.h"
#include "core/standard_streams.h"
#include "core/usable_cores.h"
#include "core/write_turn.h"
#include "formats/registry.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <cstdio>
#include <map>
#include <optional>
#include <thread>

namespace strview::cli {

namespace {

namespace fs = std::filesystem;

unsigned jobsFor(const Request& request)
{
    if (request.jobs > 0)
        return request.jobs;
    return usableCores();
}

// The threads each file's writer may compress on (PNG): the jobs that the
// batch's own threads leave over, and no more than the cores.
unsigned workersPerFile(const Request& request, std::size_t files)
{
    const unsigned jobs = jobsFor(request);
    const unsigned cores = usableCores();
    const auto atOnce = static_cast<unsigned>(std::clamp<std::size_t>(files, 1, jobs));
    return std::max(1u, std::min(jobs, cores) / atOnce);
}

BatchOptions batchOptions(const Request& request, bool progress)
{
    return {jobsFor(request), progress && !request.quiet};
}

// Where --to puts the output of each input: beside it, or in the folder
// given (in the sub-folders it was found in), under the input's name with
// the new extension.
fs::path outputFor(const Request& request, const InputFile& input)
{
    fs::path name = request.outputFolder ? *request.outputFolder / input.relative
                                         : input.path.parent_path() / input.path.filename();
    return name.replace_extension(extensionOf(request.to));
}

bool pathExists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

FileKind requireKind(const fs::path& path)
{
    if (const auto kind = kindOfName(path))
        return *kind;
    // "levelz" for "levels": the folder that isn't there is the news.
    if (!pathExists(path))
        throw ioError(ioCodeFor(kFileMissing, path), path, kFileMissing);
    throw Error(Refusal::unknownFileType, path);
}

// Makes a folder and its parents, as mkdir -p does.
void makeFolder(const fs::path& folder)
{
    std::error_code ec;
    if (fs::create_directories(folder, ec) || fs::is_directory(folder))
        return;
    if (fs::exists(folder))
        throw Error(Refusal::notAFolder, folder);
    throw ioError(ioCodeFor(ec.value(), folder), folder, ec.value());
}

// The kind of an input: the one --from gives, or its name's.
FileKind inputKindOf(const Request& request, const fs::path& path)
{
    return request.from ? *request.from : requireKind(path);
}

// With --strict each warning fails its file, saying so.
std::optional<std::string> strictWarnings(const Request& request)
{
    return request.strict ? std::optional<std::string>("--strict") : std::nullopt;
}

// Warnings of one file (none told with -q, each a failure with --strict) and
// -v's line, for standard error once the file is done.
ItemOutput notesOf(const Request& request, const Warnings& warnings, std::optional<std::string> verbose)
{
    std::string note;
    if (!request.quiet)
        for (const std::string& line : warnings.lines())
            note += (note.empty() ? "" : "\n") + line;
    if (verbose)
        note += (note.empty() ? "" : "\n") + *verbose;
    if (note.empty())
        return {};
    return {std::nullopt, note};
}

// One conversion with the options that every conversion shares: -n skips an
// existing output, -f replaces one (never the input itself), -v tells of each
// file written; the input's bytes must be of the kind its name says, unless
// --from says what it is.
ItemOutput convertOneFile(const Request& request, const PictureFile& input, const PictureFile& output, unsigned workers,
                          std::optional<PageRange> pages)
{
    // A link counts as a file there, even one that points nowhere: writing
    // through it makes a file wherever it points, which -f must ask for.
    if (request.noClobber && !output.isStandardStream() && pathExists(output.path))
        return {};
    if (!request.from)
        requireBytesOfItsKind(input);
    std::error_code ec;
    if (!output.isStandardStream() && pathExists(output.path)) {
        if (!input.isStandardStream() && fs::equivalent(input.path, output.path, ec))
            throw Error(Refusal::outputIsInput, output.path);
        if (!request.force)
            throw outputExists(output.path);
    }
    Warnings warnings(strictWarnings(request));
    // With -q and no --strict no warning is told or fails a file: none is
    // looked for (counting an STR's bit 15 reads every pixel once more).
    const bool wanted = !request.quiet || request.strict;
    convertFile(input, output,
                {.dither = request.dither,
                 .warnings = wanted ? &warnings : nullptr,
                 .workers = workers,
                 .pages = pages,
                 .anySize = request.anySize});
    return notesOf(request, warnings,
                   request.verbose ? std::optional(utf8Name(input.path) + " -> " + utf8Name(output.path))
                                   : std::nullopt);
}

std::vector<fs::path> pathsOf(const std::vector<InputFile>& inputs)
{
    std::vector<fs::path> paths;
    for (const auto& input : inputs)
        paths.push_back(input.path);
    return paths;
}

// The pages of a WAD input that --split-pages writes, each to a file of its
// own (pageFileFor); refused for an input of another kind or with no page.
int pagesToSplit(const Request& request, const PictureFile& input)
{
    if (input.kind != FileKind::wad)
        throw Error::notice(input.path, "not a WAD file: --split-pages takes the pages of a WAD's block");
    if (!request.from)
        requireBytesOfItsKind(input);
    const int pages = pagesOf(input.path);
    if (pages == 0)
        throw noSuchPage(input.path, 0, 0);
    return pages;
}

// A page's file is named after `output` (the input's name with the output's
// extension): level-page-00.png...
fs::path pageFileFor(const fs::path& output, int page, int pages)
{
    fs::path pageFile = output.parent_path() / pathFromUtf8(pageFileStem(utf8Name(output.stem()), page, pages));
    pageFile += output.extension();
    return pageFile;
}

// One piece of a batch's work: a file, or with --split-pages one page of a
// WAD, each page a file written whole, as any output is. The pages of every
// input are pieces of one batch, so that they share its threads.
struct BatchPiece {
    std::size_t input = 0;
    int page = -1;  // the whole file
    int pages = 0;
};

int convertMany(const Request& request)
{
    if (request.outputFolder) {
        try {
            makeFolder(*request.outputFolder);
        } catch (const Error& e) {
            reportFailure(e.describe());
            return kExitFailure;
        }
    }
    std::vector<InputFile> inputs = listInputs(request.files, request.recursive, request.outputFolder, request.from);
    // In a folder, a file already in the wanted format would be converted onto
    // itself: it is left alone (it is most likely an earlier run's output).
    if (!request.outputFolder)
        std::erase_if(inputs, [&](const InputFile& in) { return in.fromFolder && kindOfName(in.path) == request.to; });

    // Two inputs with one output name (a.str and a.bmp to a.png) would
    // replace each other's output: the later ones fail instead, naming the
    // first, and --from takes one kind of file from a folder.
    std::vector<fs::path> outputs;
    std::map<fs::path, std::size_t> firstWithOutput;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        outputs.push_back(outputFor(request, inputs[i]));
        firstWithOutput.emplace(outputs.back().lexically_normal(), i);
    }
    // Whatever is true of an input before its conversion starts, checked
    // once for it.
    const auto prepare = [&](std::size_t i) {
        const InputFile& input = inputs[i];
        if (input.fault)
            throw *input.fault;
        const FileKind kind = inputKindOf(request, input.path);
        if (const std::size_t first = firstWithOutput.at(outputs[i].lexically_normal()); first != i)
            throw sameOutput(input.path, kind, inputs[first].path, inputKindOf(request, inputs[first].path),
                             outputs[i]);
        if (request.outputFolder && input.relative.has_parent_path())
            makeFolder(outputs[i].parent_path());
        return PictureFile{input.path, kind};
    };
    // With --split-pages each input's pages are counted first, each page a
    // piece; an input that fails there is a piece that fails.
    std::vector<BatchPiece> pieces;
    std::vector<std::exception_ptr> faults(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (!request.splitPages) {
            pieces.push_back({i});
            continue;
        }
        try {
            const int pages = pagesToSplit(request, prepare(i));
            for (int page = 0; page < pages; ++page)
                pieces.push_back({i, page, pages});
        } catch (...) {
            faults[i] = std::current_exception();
            pieces.push_back({i});
        }
    }
    // A page that fails ends its input's other pages: one failure told, not one a page.
    std::unique_ptr<std::atomic<bool>[]> failed(new std::atomic<bool>[inputs.size()]());
    const unsigned workers = workersPerFile(request, pieces.size());
    const auto work = [&](std::size_t k) -> ItemOutput {
        const BatchPiece& piece = pieces[k];
        if (faults[piece.input])
            std::rethrow_exception(faults[piece.input]);
        if (piece.page < 0) {
            const PictureFile input = prepare(piece.input);
            return convertOneFile(request, input, {outputs[piece.input], request.to}, workers, request.pages);
        }
        if (failed[piece.input])
            return {};
        try {
            return convertOneFile(request, {inputs[piece.input].path, inputKindOf(request, inputs[piece.input].path)},
                                  {pageFileFor(outputs[piece.input], piece.page, piece.pages), request.to}, workers,
                                  PageRange{piece.page, piece.page});
        } catch (...) {
            if (failed[piece.input].exchange(true))
                return {};
            throw;
        }
    };
    std::vector<fs::path> paths;
    for (const BatchPiece& piece : pieces)
        paths.push_back(inputs[piece.input].path);
    return runBatch(paths, batchOptions(request, true), work) ? kExitSuccess : kExitFailure;
}

int describeMany(const Request& request)
{
    const std::vector<InputFile> inputs = listInputs(request.files, request.recursive, std::nullopt, request.from);
    const auto work = [&](std::size_t i) -> ItemOutput {
        const InputFile& input = inputs[i];
        if (input.fault)
            throw *input.fault;
        const FileKind kind = inputKindOf(request, input.path);
        if (!request.from)
            requireBytesOfItsKind({input.path, kind});
        return {describeFile(input.path, kind), std::nullopt};
    };
    return runBatch(pathsOf(inputs), batchOptions(request, false), work) ? kExitSuccess : kExitFailure;
}

int convertOne(const Request& request)
{
    const auto& input = request.files[0];
    const auto& output = request.files[1];
    const auto work = [&](std::size_t) {
        return convertOneFile(request, {input, request.from ? *request.from : *kindOfName(input)},
                              {output, *kindOfName(output)}, workersPerFile(request, 1), request.pages);
    };
    return runBatch({input}, batchOptions(request, false), work) ? kExitSuccess : kExitFailure;
}

// A conversion from standard input or to standard output: the same pipe
// from reader to writer, with "-" as one of the files.
int convertStream(const Request& request)
{
    const fs::path& input = request.files[0];
    const fs::path& output = request.files[1];
    const bool toStandardOutput = output == kStandardStream;
    if (toStandardOutput && standardOutputIsTerminal()) {
        std::fputs("strconv: standard output is a terminal; send the picture to a file or a pipe\n", stderr);
        return kExitFailure;
    }
    // A picture typed in by hand is no picture; waiting for ^D would only
    // look like a hang.
    if (input == kStandardStream && standardInputIsTerminal()) {
        std::fputs("strconv: standard input is a terminal; send the picture through a pipe or give a file\n", stderr);
        return kExitFailure;
    }
    const FileKind inputKind = request.from ? *request.from : *kindOfName(input);
    const FileKind outputKind = toStandardOutput ? request.to : *kindOfName(output);
    const auto work = [&](std::size_t) -> ItemOutput {
        return convertOneFile(request, {input, inputKind}, {output, outputKind}, workersPerFile(request, 1),
                              request.pages);
    };
    return runBatch({input}, batchOptions(request, false), work) ? kExitSuccess : kExitFailure;
}

// What a file is by its bytes, or failing that by its name; nothing when it
// can't be read (its own failure comes later, from the conversion).
std::optional<FileKind> kindOfFile(const fs::path& path)
{
    try {
        FileSource source(File::openExisting(path, File::Access::ReadOnly));
        if (const auto kind = kindOfBytes(source))
            return kind;
    } catch (const Error&) {
        return std::nullopt;
    }
    return kindOfName(path);
}

// Whether the file holds a WAD's table (the first word, the entry count N,
// N entries and the block size), whatever the block size says.
bool wadTableFits(const fs::path& path)
{
    FileSource source(File::openExisting(path, File::Access::ReadOnly));
    return sniff(FileKind::wad, source) != Sniffed::no;
}

// The target of --into-wad must be a WAD file: by its name or bytes not a
// picture file, and its table must walk. Without the target nothing is said
// here: "File not found" comes from the write, as ever.
void requireWadTarget(const fs::path& target, const fs::path& picture)
{
    std::error_code ec;
    if (!fs::exists(target, ec))
        return;
    const auto targetKind = kindOfFile(target);
    std::optional<FileKind> why;  // the kind it is instead; nothing: its table does not walk
    bool walks = true;
    if (targetKind && *targetKind != FileKind::wad) {
        why = targetKind;
        walks = false;
    } else {
        try {
            openReader(FileKind::wad, target);
        } catch (const Error& e) {
            if (e.kind() != Fault::io || e.code() != io_code::readBeyondEnd)
                throw;
            // A table that lies inside the file but claims a block the file
            // does not hold is a WAD all the same, refused as Open WAD
            // refuses it.
            if (kindOfFile(picture) != FileKind::wad && wadTableFits(target))
                throw;
            walks = false;
        }
    }
    if (walks)
        return;
    if (kindOfFile(picture) == FileKind::wad)
        throw argumentsSwapped(target, picture);
    throw notAWad(target, why);
}

// The pictures --pages names, each with the page its name carries: files
// named for themselves (refused without a page number), and in folders the
// picture files whose names carry one. Two pictures for one page are refused.
std::vector<PagePicture> pagePictures(const Request& request)
{
    std::vector<PagePicture> pictures;
    std::map<int, fs::path> taken;
    const auto add = [&](const fs::path& path, int page) {
        if (const auto first = taken.find(page); first != taken.end())
            throw pageTwice(path, page, first->second);
        taken.emplace(page, path);
        pictures.push_back({page, {path, inputKindOf(request, path)}});
    };
    for (const InputFile& input : listInputs(request.files, false, std::nullopt, request.from)) {
        if (input.fault)
            throw *input.fault;
        const std::optional<int> page = pageOfName(utf8Name(input.path.stem()));
        if (page)
            add(input.path, *page);
        else if (!input.fromFolder)
            throw noPageInName(input.path);
    }
    if (pictures.empty())
        throw Error::notice(request.files[0],
                            "no picture here carries a page number in its name "
                            "(level-page-03.png is page 3)");
    return pictures;
}

int intoWad(const Request& request)
{
    const auto work = [&](std::size_t) -> ItemOutput {
        std::vector<PagePicture> pictures;
        if (request.pagesByName)
            pictures = pagePictures(request);
        else
            pictures.push_back({request.pages ? request.pages->first : 0,
                                {request.files[0], request.from ? *request.from : *kindOfName(request.files[0])}});
        for (const PagePicture& page : pictures)
            if (!request.from)
                requireBytesOfItsKind(page.picture);
        // The WAD is looked at only in its turn (core/write_turn.h), as it is
        // written: a writer that replaces it just then may leave a moment
        // with no file of its name (Windows' ReplaceFileW does), and what
        // was checked would be another file than the one written.
        const WriteTurn turn(request.wad);
        requireWadTarget(request.wad, pictures.front().picture.path);
        Warnings warnings(strictWarnings(request));
        ConversionOptions options;
        options.dither = request.dither;
        options.warnings = &warnings;
        options.anySize = request.anySize;
        options.workers = workersPerFile(request, 1);
        if (request.pages || request.pagesByName)
            putPages(request.wad, pictures, options);
        else
            convertFile(pictures.front().picture, {request.wad, FileKind::wad}, options);
        std::optional<std::string> verbose;
        if (request.verbose)
            for (const PagePicture& page : pictures)
                verbose = (verbose ? *verbose + "\n" : std::string()) + utf8Name(page.picture.path) + " -> " +
                          utf8Name(request.wad) +
                          (request.pages || request.pagesByName ? " page " + std::to_string(page.page) : "");
        return notesOf(request, warnings, verbose);
    };
    const fs::path item = request.pagesByName ? request.wad : request.files[0];
    return runBatch({item}, batchOptions(request, false), work) ? kExitSuccess : kExitFailure;
}

int dispatch(const Request& request)
{
    switch (request.mode) {
    case Mode::help: return writeStandardOutput(kUsage) ? kExitSuccess : kExitFailure;
    case Mode::version:
        return writeStandardOutput(std::string("strconv (strview) ") + STRVIEW_VERSION + "\n" + kLicenceNotice)
                   ? kExitSuccess
                   : kExitFailure;
    case Mode::convertOne: return convertOne(request);
    case Mode::convertMany: return convertMany(request);
    case Mode::convertStream: return convertStream(request);
    case Mode::intoWad: return intoWad(request);
    case Mode::info: return describeMany(request);
    }
    return kExitUsage;
}

}  // namespace

int run(int argc, char** argv)
{
    Request request;
    try {
        request = parseCommandLine(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "strconv: %s\nTry 'strconv --help'.\n", e.what());
        return kExitUsage;
    }
    const int status = dispatch(request);
    if (!closeStandardOutput() && status == kExitSuccess)
        return kExitFailure;
    return status;
}

}  // namespace strview::cli
