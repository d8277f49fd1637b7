// SPDX-License-Identifier: MIT
#include "core/replacing_file.h"

#include "core/errors.h"
#include "core/path_text.h"
#include "core/replacing_file_system.h"
#include "core/standard_streams.h"
#include "core/zero_bytes.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace strview {

namespace replacing {

[[noreturn]] void raiseFolderError(const std::filesystem::path& target, int systemError)
{
    const int code = ioCodeFor(systemError, target);
    if (code != io_code::accessDenied)
        throw ioError(code, target, systemError);
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    throw Error(Fault::io, target, systemError, code, "the folder " + utf8Name(folder) + " can't be written");
}

namespace {
std::atomic<bool> unnamedFiles{true};
}  // namespace

void allowUnnamed(bool allow) noexcept
{
    unnamedFiles.store(allow);
}

bool unnamedAllowed() noexcept
{
    return unnamedFiles.load();
}

}  // namespace replacing

namespace {

std::filesystem::path folderOf(const std::filesystem::path& target)
{
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

}  // namespace

// Writing through a link replaces what it points to, not the link; a link
// to a file not there yet makes that file, and the link stays. The link is
// read here, not by the system's open, so the system's own guard of shared
// folders never sees it: each link on the way is held to that guard's rule
// here (replacing::requireFollowable()).
std::filesystem::path replacedFile(const std::filesystem::path& target)
{
    std::filesystem::path path = target;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(path, ec))
            return path;
        replacing::requireFollowable(path, target);
        const std::filesystem::path next = std::filesystem::read_symlink(path, ec);
        if (ec)
            return path;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    throw ioError(io_code::invalidFilename, target, replacing::kTooManyLinks);
}

namespace {

// The temporary name is ".NAME" + kMarker + kRandomChars letters and digits.
constexpr char kMarker[] = ".strview-partial-";
constexpr std::size_t kRandomChars = 6;
constexpr std::size_t kNameOverhead = 1 + sizeof kMarker - 1 + kRandomChars;

// How much of the target's name fits in a temporary name the folder takes.
std::size_t roomForName(const std::filesystem::path& folder)
{
    const std::size_t limit = replacing::longestName(folder);
    return limit > kNameOverhead ? limit - kNameOverhead : 0;
}

// The start of a name, at most `room` bytes, not cutting a UTF-8 character.
std::string leadingPart(const std::string& name, std::size_t room)
{
    if (name.size() <= room)
        return name;
    std::size_t end = room;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

// What runs killed outright (kill -9) left in a folder goes at the first
// write into it: once a process, so that a batch of thousands of files in
// one folder reads the folder once, not once a file.
void sweepOnce(const std::filesystem::path& folder)
{
    static std::mutex lock;
    static std::set<std::filesystem::path> swept;
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (!swept.insert(folder).second)
            return;
    }
    replacing::removeLeftovers(folder, kMarker, kRandomChars);
}

// Gives the temporary file a fresh name beside the target, `take(name)`
// making it (false: the name is taken, try another), and puts it on the
// interrupt handler's list in the same step, so no interrupt finds it named
// but not listed. Returns the name.
template <typename Take>
std::filesystem::path takeListedName(const std::filesystem::path& target, TemporaryListing& listing, Take take)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937_64 rng(seed());
    const auto folder = folderOf(target);
    std::error_code noAbsolute;
    const auto absoluteFolder = std::filesystem::absolute(folder, noAbsolute);
    std::string start = ".";
    start += leadingPart(utf8Name(target.filename()), roomForName(folder));
    start += kMarker;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = start;
        for (std::size_t i = 0; i < kRandomChars; ++i)
            name += kAlphabet[rng() % (sizeof kAlphabet - 1)];
        auto candidate = folder / pathFromUtf8(name);
        auto listed = noAbsolute ? candidate : absoluteFolder / candidate.filename();
        InterruptGuard guard;
        if (take(candidate)) {
            listing.list(std::move(listed));
            return candidate;
        }
    }
    // A hundred names taken: told as the folder's failure, as any other.
    replacing::raiseFolderError(target, replacing::kNameTaken);
}

// Sends the whole of a file to standard output.
void copyToStandardOutput(File& file)
{
    const std::uint64_t size = file.size();
    std::vector<std::uint8_t> chunk(std::min<std::uint64_t>(size, 1 << 20));
    file.seek(0);
    for (std::uint64_t done = 0; done < size;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - done));
        file.read(chunk.data(), n);
        writeStandardOutputAll(chunk.data(), n);
        done += n;
    }
}

}  // namespace

ReplacingFile::ReplacingFile(const Destination& destination)
    : target_(destination.toStandardOutput ? destination.path : replacedFile(destination.path)),
      file_(File::kNoHandle, {}),
      toStandardOutput_(destination.toStandardOutput)
{
    if (toStandardOutput_) {
        file_ = File::unnamedTemporary(target_);
        return;
    }
    if (target_.empty() || !target_.has_filename())
        throw ioError(io_code::invalidFilename, destination.path);
    replacing::checkTarget(target_);
    const auto folder = folderOf(target_);
    {
        std::error_code noAbsolute;
        const auto absoluteFolder = std::filesystem::absolute(folder, noAbsolute);
        sweepOnce(noAbsolute ? folder : absoluteFolder);
    }
    // An unnamed file where the system has them: nothing to list, and
    // nothing left however the program ends. Elsewhere a named one.
    File::Handle handle = replacing::unnamedAllowed() ? replacing::createUnnamed(folder) : File::kNoHandle;
    if (handle == File::kNoHandle)
        temporary_ = takeListedName(target_, listing_, [&](const std::filesystem::path& name) {
            handle = replacing::createNew(name, target_);
            return handle != File::kNoHandle;
        });
    try {
        // Failures while writing name the file being replaced, not its stand-in.
        file_ = File(handle, target_);
    } catch (...) {
        {
            const File closing(handle, {});
        }
        if (!temporary_.empty()) {
            InterruptGuard guard;
            replacing::remove(temporary_);
            listing_.unlist();
        }
        throw;
    }
    replacing::keepAttributes(handle, target_);
}

ReplacingFile::~ReplacingFile()
{
    if (!committed_ && !temporary_.empty()) {
        file_ = File(File::kNoHandle, {});
        InterruptGuard guard;
        replacing::remove(temporary_);
        listing_.unlist();
    }
}

void ReplacingFile::writeAt(std::uint64_t position, const std::uint8_t* bytes, std::size_t n)
{
    // Zeros are looked for in pieces of this size; the pieces between them go
    // out in one write.
    constexpr std::size_t kHolePiece = 64 * 1024;
    std::size_t pending = 0;  // the first byte not yet written or skipped
    for (std::size_t at = 0; at < n; at += kHolePiece) {
        const std::size_t length = std::min(kHolePiece, n - at);
        if (allZero(bytes + at, length)) {
            if (at > pending)
                file_.writeAt(position + pending, bytes + pending, at - pending);
            pending = at + length;
        }
    }
    if (n > pending)
        file_.writeAt(position + pending, bytes + pending, n - pending);
    end_ = std::max(end_, position + n);
}

void ReplacingFile::commit()
{
    // Zeros left as holes at the end are the file's too.
    if (end_ > file_.size())
        file_.resize(end_);
    if (toStandardOutput_) {
        copyToStandardOutput(file_);
        committed_ = true;
        return;
    }
    file_.flush();
    {
        // Named (an unnamed file, which rename(2) can't take as it is),
        // closed, renamed and taken off the list in one step: the handler
        // never removes a file that has become the target, nor misses one
        // that has not, and never finds an unnamed file named. Only kill -9
        // in these few calls can leave that name, a temporary file's, which
        // the next run's sweep knows.
        InterruptGuard guard;
        if (temporary_.empty())
            temporary_ = takeListedName(target_, listing_, [&](const std::filesystem::path& name) {
                return replacing::giveName(file_.handle_, name, target_);
            });
        file_.close();
        replacing::renameOver(temporary_, target_);
        listing_.unlist();
    }
    committed_ = true;
    replacing::keepRename(target_);
}

}  // namespace strview
