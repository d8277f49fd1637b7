// SPDX-License-Identifier: MIT
#include "core/write_turn.h"

#include "core/errors.h"
#include "core/interrupt_cleanup.h"
#include "core/path_text.h"
#include "core/replacing_file.h"
#include "core/replacing_file_system.h"
#include "core/write_turn_system.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace strview {

namespace {

constexpr char kLockMarker[] = ".strview-lock";

std::atomic<long long> waitMs{-1};

// The turns this process holds, by lock file: a thread that holds one may
// take it again, another thread waits for it as another process would.
struct HeldTurn {
    std::thread::id owner;
    int depth = 0;
    File::Handle handle = File::kNoHandle;
    // The lock file on the interrupt handler's list: a writer asked to end
    // removes it with its temporary file (core/interrupt_cleanup.h).
    std::shared_ptr<TemporaryListing> listing;
};

struct Turns {
    std::mutex lock;
    std::condition_variable released;
    std::map<std::filesystem::path, HeldTurn> held;
};

Turns& turns()
{
    static Turns table;
    return table;
}

// ".NAME.strview-lock" beside the file a write replaces, NAME cut short to
// fit the folder's longest name (two long names that start alike then share
// one turn, which costs only a wait).
std::filesystem::path lockFileOf(const std::filesystem::path& replaced)
{
    std::filesystem::path folder = replaced.has_parent_path() ? replaced.parent_path() : std::filesystem::path(".");
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, failed);
    if (!failed)
        folder = absolute.lexically_normal();
    const std::size_t longest = replacing::longestName(folder);
    const std::size_t overhead = 1 + sizeof kLockMarker - 1;
    std::string name = utf8Name(replaced.filename());
    const std::size_t room = longest > overhead ? longest - overhead : 0;
    if (name.size() > room) {
        std::size_t end = room;
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
            --end;
        name.resize(end);
    }
    return folder / pathFromUtf8("." + name + kLockMarker);
}

[[noreturn]] void raiseBeingWritten(const std::filesystem::path& file)
{
    throw ioError(io_code::beingWritten, file);
}

}  // namespace

std::chrono::milliseconds writeTurnWait()
{
    long long ms = waitMs.load();
    if (ms < 0) {
        ms = 20000;
        if (const char* told = std::getenv("STRVIEW_WRITE_TURN_WAIT_MS")) {
            char* end = nullptr;
            const long long value = std::strtoll(told, &end, 10);
            if (end != told && *end == '\0' && value >= 0)
                ms = value;
        }
        waitMs.store(ms);
    }
    return std::chrono::milliseconds(ms);
}

void setWriteTurnWait(std::chrono::milliseconds wait) noexcept
{
    waitMs.store(wait.count());
}

WriteTurn::WriteTurn(const std::filesystem::path& file)
    : lock_(lockFileOf(replacedFile(file)))
{
    const auto deadline = std::chrono::steady_clock::now() + writeTurnWait();
    Turns& table = turns();
    const std::thread::id me = std::this_thread::get_id();
    {
        std::unique_lock<std::mutex> hold(table.lock);
        for (;;) {
            const auto found = table.held.find(lock_);
            if (found == table.held.end())
                break;
            if (found->second.owner == me) {
                ++found->second.depth;
                return;
            }
            if (table.released.wait_until(hold, deadline) == std::cv_status::timeout && table.held.count(lock_) != 0)
                raiseBeingWritten(file);
        }
        // Ours from here; the system's lock is taken outside the table's.
        table.held[lock_] = HeldTurn{me, 1, File::kNoHandle, std::make_shared<TemporaryListing>()};
    }
    const auto giveUp = [&] {
        const std::lock_guard<std::mutex> hold(table.lock);
        table.held.erase(lock_);
        table.released.notify_all();
    };
    std::shared_ptr<TemporaryListing> listing;
    {
        const std::lock_guard<std::mutex> hold(table.lock);
        listing = table.held[lock_].listing;
    }
    File::Handle handle = File::kNoHandle;
    try {
        // Another program's turn is waited out in short steps: a writer
        // that ends lets go at once, and is seen within one step.
        constexpr auto kStep = std::chrono::milliseconds(25);
        for (;;) {
            {
                // Made and listed in one step, as a temporary file is.
                InterruptGuard guard;
                handle = turn::tryTake(lock_, file);
                if (handle != File::kNoHandle && handle != turn::kNoTurnNeeded)
                    listing->list(lock_);
            }
            if (handle != File::kNoHandle)
                break;
            if (std::chrono::steady_clock::now() >= deadline)
                raiseBeingWritten(file);
            std::this_thread::sleep_for(kStep);
        }
    } catch (...) {
        giveUp();
        throw;
    }
    const std::lock_guard<std::mutex> hold(table.lock);
    table.held[lock_].handle = handle;
}

WriteTurn::~WriteTurn()
{
    Turns& table = turns();
    std::unique_lock<std::mutex> hold(table.lock);
    const auto found = table.held.find(lock_);
    if (found == table.held.end() || --found->second.depth > 0)
        return;
    {
        InterruptGuard guard;
        turn::giveBack(found->second.handle, lock_);
        found->second.listing->unlist();
    }
    table.held.erase(found);
    table.released.notify_all();
}

}  // namespace strview
