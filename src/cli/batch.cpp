#include "cli/batch.h"

#include "core/errors.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace strview::cli {

namespace {

using Clock = std::chrono::steady_clock;

// A batch shorter than this finishes before a bar would be any use.
constexpr auto kProgressDelay = std::chrono::milliseconds(300);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

// Everything that goes to the terminal, behind one lock, so lines never mix.
class Console {
public:
    Console(std::size_t total, bool progress)
        : total_(total), progress_(progress), start_(Clock::now()), pending_(total), ready_(total, false)
    {
    }

    // One whole line: "FILE: message (system's reason)".
    void failure(const std::string& line)
    {
        std::lock_guard lock(mutex_);
        clearBar();
        const std::string text = line + "\n";
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }

    // Item i finished, with or without a line to print.
    void finished(std::size_t i, std::optional<std::string> line)
    {
        std::lock_guard lock(mutex_);
        ++done_;
        pending_[i] = std::move(line);
        ready_[i] = true;
        // Out in order: everything up to the first item still running.
        for (; nextToPrint_ < total_ && ready_[nextToPrint_]; ++nextToPrint_) {
            if (pending_[nextToPrint_]) {
                std::fwrite(pending_[nextToPrint_]->data(), 1, pending_[nextToPrint_]->size(), stdout);
                std::fputc('\n', stdout);
                pending_[nextToPrint_].reset();
            }
        }
        std::fflush(stdout);
        drawBar();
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
        const int filled = static_cast<int>(kBarWidth * done_ / std::max<std::size_t>(total_, 1));
        std::string bar = "\r[" + std::string(filled, '#') + std::string(kBarWidth - filled, ' ') + "] " +
                          std::to_string(done_) + "/" + std::to_string(total_);
        std::fwrite(bar.data(), 1, bar.size(), stderr);
        std::fflush(stderr);
        barShown_ = true;
        lastDrawn_ = now;
    }

    void clearBar()
    {
        if (barShown_) {
            std::fputs("\r\033[K", stderr);
            barShown_ = false;
        }
    }

    std::mutex mutex_;
    std::size_t total_;
    bool progress_;
    Clock::time_point start_;
    Clock::time_point lastDrawn_{};
    bool barShown_ = false;
    std::size_t done_ = 0;
    std::size_t nextToPrint_ = 0;
    std::vector<std::optional<std::string>> pending_;
    std::vector<bool> ready_;
};

}  // namespace

void reportFailure(const std::filesystem::path& file, const std::string& message)
{
    const std::string text = file.string() + ": " + message + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

bool runBatch(const std::vector<std::filesystem::path>& items, const BatchOptions& options,
              const std::function<std::optional<std::string>(std::size_t)>& work)
{
    Console console(items.size(), options.progress && items.size() > 1 && ::isatty(STDERR_FILENO));
    std::atomic<std::size_t> next{0};
    std::atomic<bool> allWell{true};
    const auto worker = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < items.size();) {
            std::optional<std::string> line;
            try {
                line = work(i);
            } catch (const Error& e) {
                console.failure(e.on(items[i]).describe());
                allWell = false;
            } catch (const std::exception& e) {
                console.failure(items[i].string() + ": " + messageOf(e));
                allWell = false;
            }
            console.finished(i, std::move(line));
        }
    };
    const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(std::max(options.jobs, 1u), items.size()));
    if (threads <= 1) {
        worker();
    } else {
        std::vector<std::jthread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back(worker);
    }
    console.end();
    return allWell;
}

}  // namespace strview::cli
