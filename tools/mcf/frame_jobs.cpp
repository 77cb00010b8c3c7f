/*
 * Runs a job once for each frame of a range, spread over several threads, and returns the failures
 * in frame order. The workers share an atomic counter and claim the next index from it whenever
 * they are free, so slow frames do not hold up a fixed share. The failure list and the progress
 * bar each have a mutex of their own. The calling thread works too, and joins the others before it
 * sorts and completes the list without a lock.
 */
#include "frame_jobs.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace mcf {

bool stderrIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

namespace {

class ProgressBar {
public:
    ProgressBar(std::int64_t total, bool enabled) : total_(total), enabled_(enabled) {}

    void advance() {
        // Read without the lock, as it does not change after construction.
        if (!enabled_) return;
        std::lock_guard<std::mutex> lock(mutex_);
        ++done_;
        // Redraw only when the bar changes, so a long run of tiny frames does
        // not spend its time on the terminal.
        const int filled = static_cast<int>(done_ * kWidth / total_);
        // With 1000 frames a cell stands for 25: frame 1 draws the empty bar because lastFilled_
        // starts at -1, and the next drawing comes at 25. The last frame is always let through, so
        // that the line gets its newline.
        if (filled == lastFilled_ && done_ != total_) return;
        lastFilled_ = filled;
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(kWidth, ' ');
        std::fprintf(stderr, "\r[%s] %lld/%lld", bar.c_str(), static_cast<long long>(done_),
                     static_cast<long long>(total_));
        if (done_ == total_) std::fputc('\n', stderr);
        std::fflush(stderr);
    }

private:
    static constexpr int kWidth = 40;
    std::mutex mutex_;
    std::int64_t total_;
    std::int64_t done_ = 0;
    int lastFilled_ = -1;
    bool enabled_;
};

// A range of a million missing frames should not keep a million messages.
constexpr std::size_t kMaxKeptFailures = 1000;

}  // namespace

std::vector<FrameFailure> runOverFrames(const FrameRange& range, const FrameJob& job, unsigned threads) {
    const std::int64_t total = range.count();
    // hardware_concurrency may return 0 when the number is unknown, so at least one thread is
    // asked for.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    const std::int64_t workerCount = std::min<std::int64_t>(threads, total);

    std::atomic<std::int64_t> next{0};
    std::mutex failuresMutex;
    std::vector<FrameFailure> failures;
    std::int64_t failureCount = 0;
    ProgressBar progress(total, stderrIsTerminal());

    auto work = [&]() {
        // fetch_add hands each index to exactly one worker, and a worker stops at the first index
        // past the end. An empty range calls no job and never reaches the bar's division by the
        // total.
        for (std::int64_t index = next.fetch_add(1); index < total; index = next.fetch_add(1)) {
            const auto frame = static_cast<std::int32_t>(range.first + index);
            FrameFailure failure;
            // Set before the job runs, so that a failure can be sorted even if the job fills in
            // nothing.
            failure.frame = frame;
            bool done = false;
            try {
                done = job(frame, failure);
            } catch (const std::bad_alloc&) {
                // An exception that left a thread's function would end the process. A file name
                // the job had already set is kept.
                if (failure.file.empty()) failure.file = "frame " + std::to_string(frame);
                failure.message = "out of memory";
            }
            if (!done) {
                std::lock_guard<std::mutex> lock(failuresMutex);
                // Counts every failure, also those past the limit, which are the later ones to
                // arrive and not the highest frames.
                ++failureCount;
                if (failures.size() < kMaxKeptFailures) failures.push_back(std::move(failure));
            }
            progress.advance();
        }
    };

    std::vector<std::thread> workers;
    for (std::int64_t i = 1; i < workerCount; ++i) {
        // Out of threads is no failure of the data: the ones that started
        // (and this one) take the remaining frames.
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();  // this thread is the first worker
    for (std::thread& worker : workers) worker.join();

    std::sort(failures.begin(), failures.end(),
              [](const FrameFailure& a, const FrameFailure& b) { return a.frame < b.frame; });
    // With 1500 failures, 1000 are kept and one closing entry speaks of 500 more. It is added
    // after the sort, so it stays last.
    if (failureCount > static_cast<std::int64_t>(failures.size())) {
        FrameFailure rest;
        rest.frame = range.last;
        rest.file = "(more frames)";
        rest.message = std::to_string(failureCount - static_cast<std::int64_t>(failures.size())) +
                       " further frames failed";
        failures.push_back(std::move(rest));
    }
    return failures;
}

}  // namespace mcf
