// SPDX-License-Identifier: MIT
#include "cli/batch.h"

#include "cli/progress_bar.h"
#include "cli/standard_output.h"
#include "core/errors.h"
#include "core/path_text.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace strview::cli {

namespace {

using Clock = std::chrono::steady_clock;

// A batch shorter than this finishes before a bar would be any use.
constexpr auto kProgressDelay = std::chrono::milliseconds(300);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

void writeError(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

class Console;
// The batch running now, for warnings told from inside its work.
std::atomic<Console*> currentConsole{nullptr};

// Everything that goes to the terminal, behind one lock, so lines never mix.
class Console {
public:
    Console(std::size_t total, bool progress)
        : total_(total),
          progress_(progress),
          start_(Clock::now()),
          pending_(total),
          ready_(total, false)
    {
    }

    // One whole line: "FILE: message (system's reason)".
    void failure(const std::string& line)
    {
        std::lock_guard lock(mutex_);
        clearBar();
        writeError(line + "\n");
    }

    // Item i finished, with or without a line to print; false once standard
    // output has failed.
    bool finished(std::size_t i, ItemOutput output)
    {
        std::lock_guard lock(mutex_);
        ++done_;
        if (output.note) {
            clearBar();
            writeError(*output.note + "\n");
        }
        pending_[i] = std::move(output.line);
        ready_[i] = true;
        // Out in order: everything up to the first item still running.
        std::string lines;
        for (; nextToPrint_ < total_ && ready_[nextToPrint_]; ++nextToPrint_) {
            if (pending_[nextToPrint_]) {
                lines += *pending_[nextToPrint_] + '\n';
                pending_[nextToPrint_].reset();
            }
        }
        if (!lines.empty() && !writeStandardOutput(lines))
            outputFailed_ = true;
        drawBar();
        return !outputFailed_;
    }

    void end()
    {
        std::lock_guard lock(mutex_);
        clearBar();
    }

private:
    void drawBar()
    {
        if (!progress_)
            return;
        const auto now = Clock::now();
        if (now - start_ < kProgressDelay || (barShown_ && now - lastDrawn_ < kProgressInterval && done_ < total_))
            return;
        // Asked each time, so that the bar follows a resized terminal.
        const auto columns = progressColumnsNow();
        if (!columns)
            return;
        std::string bar = "\r";
        bar += progressLine(done_, total_, *columns);
        bar += "\033[K";
        writeError(bar);
        barShown_ = true;
        lastDrawn_ = now;
    }

    void clearBar()
    {
        if (barShown_) {
            writeError("\r\033[K");
            barShown_ = false;
        }
    }

    std::mutex mutex_;
    std::size_t total_;
    bool progress_;
    Clock::time_point start_;
    Clock::time_point lastDrawn_{};
    bool barShown_ = false;
    bool outputFailed_ = false;
    std::size_t done_ = 0;
    std::size_t nextToPrint_ = 0;
    std::vector<std::optional<std::string>> pending_;
    std::vector<bool> ready_;
};

}  // namespace

void reportFailure(const std::string& line)
{
    writeError(line + "\n");
}

bool runBatch(const std::vector<std::filesystem::path>& items, const BatchOptions& options,
              const std::function<ItemOutput(std::size_t)>& work)
{
    Console console(items.size(), options.progress && items.size() > 1 && progressColumnsNow());
    currentConsole = &console;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> allWell{true};
    std::atomic<bool> outputWorks{true};
    const auto worker = [&] {
        for (std::size_t i; outputWorks && (i = next.fetch_add(1)) < items.size();) {
            ItemOutput output;
            try {
                output = work(i);
            } catch (const Error& e) {
                console.failure(e.on(items[i]).describe());
                allWell = false;
            } catch (const std::exception& e) {
                console.failure(utf8Name(items[i]) + ": " + messageOf(e));
                allWell = false;
            }
            if (!console.finished(i, std::move(output)))
                outputWorks = false;
        }
    };
    // The work runs on threads of its own even for one job: on the main
    // thread the allocator hands each file's band memory back to the system
    // and takes it again for the next (a brk call each way), which made one
    // job several times slower per file than two.
    const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(std::max(options.jobs, 1u), items.size()));
    {
        std::vector<std::jthread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back(worker);
    }
    console.end();
    currentConsole = nullptr;
    return allWell && outputWorks;
}

}  // namespace strview::cli
