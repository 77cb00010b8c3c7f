/*
 * Spreads the frames of a range over several threads and collects what failed. The calling thread
 * starts the helpers and then works beside them; each worker draws indices from one atomic
 * counter, runs the job, stores a failure under a mutex and moves the progress bar on. The bar has
 * a mutex of its own and takes its text from progressLine. The failures are sorted and topped up
 * with a summary only after the helpers are joined, when no other thread touches them.
 */
#include "cli/frame_jobs.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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

bool stderrIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

namespace {

constexpr int kBarWidth = 40;

std::string minutesAndSeconds(double seconds)
{
    // Rounded to whole seconds before the split, so 59.6 gives 60 and prints as 1:00, not 0:60;
    // 3725 prints as 1:02:05.
    const auto whole = static_cast<long long>(seconds + 0.5);
    char text[48];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

// Shared by all workers: the counts, the last drawn state and the terminal line change together
// under mutex_, so two threads cannot mix their lines or draw an older count over a newer one.
class ProgressBar {
public:
    ProgressBar(std::int64_t total, bool enabled)
        : total_(total), enabled_(enabled), start_(std::chrono::steady_clock::now())
    {}

    void advance(bool failed)
    {
        if (!enabled_)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        ++done_;
        if (failed)
            ++failed_;
        // Redraw only when the bar or the failures change, or a second has
        // passed (for the estimate), so a long run of tiny frames does not
        // spend its time on the terminal.
        const auto now = std::chrono::steady_clock::now();
        // Whole cells out of 40: with 300 frames, 7 done give 280 / 300 = 0 cells and 8 give 320 /
        // 300 = 1. An empty range does not get to this division, as no worker then calls advance.
        const int filled = static_cast<int>(done_ * kBarWidth / total_);
        const bool due = now - lastDrawn_ >= std::chrono::seconds(1);
        if (filled == lastFilled_ && failed_ == lastFailed_ && !due && done_ != total_)
            return;
        lastFilled_ = filled;
        lastFailed_ = failed_;
        lastDrawn_ = now;
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        // Padded so that a shorter line wipes the end of a longer one.
        std::string line = progressLine(done_, failed_, total_, elapsed);
        if (line.size() < lastLength_)
            line.append(lastLength_ - line.size(), ' ');
        lastLength_ = line.size();
        std::fprintf(stderr, "\r%s%s", line.c_str(), done_ == total_ ? "\n" : "");
        std::fflush(stderr);
    }

private:
    std::mutex mutex_;
    std::int64_t total_;
    std::int64_t done_ = 0;
    std::int64_t failed_ = 0;
    // No real cell count is -1, so the first frame finished draws the bar.
    int lastFilled_ = -1;
    std::int64_t lastFailed_ = 0;
    std::size_t lastLength_ = 0;
    bool enabled_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
};

// A range of a million missing frames should not keep a million messages.
constexpr std::size_t kMaxKeptFailures = 1000;

}  // namespace

unsigned defaultJobCount(std::uint64_t firstInputBytes)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one core.
    // Small inputs get 4 jobs on 16 cores but 2 on 2 cores; a file of exactly 65536 bytes already
    // counts as large.
    return firstInputBytes < 64 * 1024 ? std::min(4u, cores) : cores;
}

std::string progressLine(std::int64_t done, std::int64_t failed, std::int64_t total, double elapsedSeconds)
{
    // 120 of 300 gives 16 cells. A total of 0 shows a full bar and goes on to the totals below,
    // since 0 >= 0.
    const std::int64_t filled = total > 0 ? std::min<std::int64_t>(done, total) * kBarWidth / total : kBarWidth;
    std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#');
    line.resize(kBarWidth + 1, ' ');
    line += "] ";
    char text[160];
    if (done >= total) {
        std::snprintf(text, sizeof text, "%lld frames: %lld done, %lld failed, %.1f s", static_cast<long long>(total),
                      static_cast<long long>(total - failed), static_cast<long long>(failed), elapsedSeconds);
        return line + text;
    }
    std::snprintf(text, sizeof text, "%lld/%lld", static_cast<long long>(done), static_cast<long long>(total));
    line += text;
    if (failed > 0)
        line += ", " + std::to_string(failed) + " failed";
    if (elapsedSeconds >= 2.0 && done > 0) {
        // Assumes the remaining frames take as long on average as those done: 8 s for 120 of 300
        // leaves 8 * 180 / 120 = 12 s. The test for done > 0 keeps the division defined.
        const double left = elapsedSeconds * static_cast<double>(total - done) / static_cast<double>(done);
        line += ", about " + minutesAndSeconds(left) + " left";
    }
    return line;
}

std::vector<FrameFailure> runOverFrames(const FrameRange& range, const FrameJob& job, unsigned threads)
{
    const std::int64_t total = range.count();
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    // More workers than frames would find nothing to do. With an empty range this is 0, and the
    // calling thread's own pass below ends at once.
    const std::int64_t workerCount = std::min<std::int64_t>(threads, total);

    std::atomic<std::int64_t> next{0};
    std::mutex failuresMutex;
    std::vector<FrameFailure> failures;
    std::int64_t failureCount = 0;
    ProgressBar progress(total, stderrIsTerminal());

    auto work = [&]() {
        // fetch_add gives every caller a different index, so no frame is run twice. Each worker
        // stops at its first index past the end, which leaves the counter above total.
        for (std::int64_t index = next.fetch_add(1); index < total; index = next.fetch_add(1)) {
            const auto frame = static_cast<std::int32_t>(range.first + index);
            FrameFailure failure;
            failure.frame = frame;
            bool done = false;
            try {
                done = job(frame, failure);
            } catch (const std::bad_alloc&) {
                // A file name the job had already filled in is more useful than the frame number,
                // so it stays. Other exceptions are not caught here and would end the process if
                // they left a worker thread, so a job has to report through its return value.
                if (failure.file.empty())
                    failure.file = "frame " + std::to_string(frame);
                failure.message = "out of memory";
            }
            if (!done) {
                std::lock_guard<std::mutex> lock(failuresMutex);
                // Counted even when the list is full, as the summary line is worked out from the
                // difference. The failures kept are the first thousand recorded, not those with
                // the lowest frame numbers.
                ++failureCount;
                if (failures.size() < kMaxKeptFailures)
                    failures.push_back(std::move(failure));
            }
            progress.advance(!done);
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
    // The workers hold references to the locals above, so they must have ended before the list is
    // read without its lock and before this function returns.
    for (std::thread& worker : workers)
        worker.join();

    std::sort(failures.begin(), failures.end(),
              [](const FrameFailure& a, const FrameFailure& b) { return a.frame < b.frame; });
    // Added after the sort so that it stays last: 1500 failures give 1000 entries and then "500
    // further frames failed".
    if (failureCount > static_cast<std::int64_t>(failures.size())) {
        FrameFailure rest;
        rest.frame = range.last;
        rest.file = "(more frames)";
        rest.message =
            std::to_string(failureCount - static_cast<std::int64_t>(failures.size())) + " further frames failed";
        failures.push_back(std::move(rest));
    }
    return failures;
}

}  // namespace mcf
