#include "cli/run.h"

#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/conversions.h"
#include "core/errors.h"

#include <cstdio>
#include <map>
#include <thread>

namespace strview::cli {

namespace {

unsigned jobsFor(const Request& request)
{
    if (request.jobs > 0)
        return request.jobs;
    return std::max(1u, std::thread::hardware_concurrency());
}

// Where --to puts the output of each input: beside it, or in the folder
// given, under the input's name with the new extension.
std::filesystem::path outputFor(const Request& request, const std::filesystem::path& input)
{
    std::filesystem::path name = input.filename();
    name.replace_extension(extensionOf(request.to));
    if (request.outputFolder)
        return *request.outputFolder / name;
    return input.parent_path() / name;
}

FileKind requireKind(const std::filesystem::path& path)
{
    if (const auto kind = kindOfName(path))
        return *kind;
    throw Error(Fault::refused, path, 0, 0, "Unknown file type (use .str, .wad, .bmp or .png)");
}

int convertMany(const Request& request)
{
    // Two inputs with one output name (a.str and a.bmp to a.png) would
    // replace each other's output: the later ones fail instead.
    std::vector<std::filesystem::path> outputs;
    std::map<std::filesystem::path, std::size_t> firstWithOutput;
    for (std::size_t i = 0; i < request.files.size(); ++i) {
        outputs.push_back(outputFor(request, request.files[i]));
        firstWithOutput.emplace(outputs.back().lexically_normal(), i);
    }
    const auto work = [&](std::size_t i) -> std::optional<std::string> {
        const std::filesystem::path& input = request.files[i];
        const FileKind kind = requireKind(input);
        if (firstWithOutput.at(outputs[i].lexically_normal()) != i)
            throw Error(Fault::refused, input, 0, 0, "Another input has the same output, " + outputs[i].string());
        convertFile(input, kind, outputs[i], request.to, request.force);
        return std::nullopt;
    };
    return runBatch(request.files, {jobsFor(request), true}, work) ? kExitSuccess : kExitFailure;
}

int describeMany(const Request& request)
{
    const auto work = [&](std::size_t i) -> std::optional<std::string> {
        const std::filesystem::path& file = request.files[i];
        return describeFile(file, requireKind(file));
    };
    return runBatch(request.files, {jobsFor(request), false}, work) ? kExitSuccess : kExitFailure;
}

int convertOne(const Request& request)
{
    const auto& input = request.files[0];
    const auto& output = request.files[1];
    const auto work = [&](std::size_t) -> std::optional<std::string> {
        convertFile(input, *kindOfName(input), output, *kindOfName(output), request.force);
        return std::nullopt;
    };
    return runBatch({input}, {1, false}, work) ? kExitSuccess : kExitFailure;
}

int intoWad(const Request& request)
{
    const auto& picture = request.files[0];
    const auto work = [&](std::size_t) -> std::optional<std::string> {
        putIntoWad(request.wad, picture, *kindOfName(picture));
        return std::nullopt;
    };
    return runBatch({picture}, {1, false}, work) ? kExitSuccess : kExitFailure;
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
    switch (request.mode) {
    case Mode::help:
        std::fputs(kUsage, stdout);
        return kExitSuccess;
    case Mode::version:
        std::printf("strconv (strview) %s\n", STRVIEW_VERSION);
        return kExitSuccess;
    case Mode::convertOne: return convertOne(request);
    case Mode::convertMany: return convertMany(request);
    case Mode::intoWad: return intoWad(request);
    case Mode::info: return describeMany(request);
    }
    return kExitUsage;
}

}  // namespace strview::cli
