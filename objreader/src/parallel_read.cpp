#include "parallel_read.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

// Where std::mutex comes from a static winpthreads (mingw), its symbols
// clash with those that host libraries built the same way export: there
// the threads are started for every window instead of kept in a pool.
#if defined(_WIN32)
#define OBJREADER_POOL 0
#else
#define OBJREADER_POOL 1
#include <condition_variable>
#include <functional>
#include <mutex>
#endif

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>
#define OBJREADER_PREAD 1
#else
#define OBJREADER_PREAD 0
#endif

#include "frame_column.h"
#include "obj_line_parser.h"
#include "reader_test_settings.h"

namespace objreader::detail {

namespace {

constexpr std::size_t kPaddingBytes = 64;

struct Piece {
    const char* begin = nullptr;
    const char* end = nullptr;
    const char* readable = nullptr;
    meshcache::CacheFrame frame;
    ObjObjects objects;
    PieceIndices indices;
    ObjResult result;  // what the piece left out
    bool ok = false;
    // Ids given by positive indices are final; relative ones are below the
    // piece's own counts, so that they stay below the file's when moved.
    std::int32_t largestVertexId = -1;
    std::int32_t largestUvId = -1;

#if OBJREADER_PREAD
    std::pair<long long, long long> share;  // of the file's bytes
    std::unique_ptr<char[]> bytes;          // what load() read, owned by the piece
    std::size_t capacity = 0;

    // Reads the piece of the file that runs from the first statement start
    // at or after `from` to the first at or after `to` (each the file's
    // start or end when there is none before it), with pread, so that the
    // pieces' threads copy from the file at once. False on a read error or
    // a statement too long for a piece.
    bool load(int file, long long fileStart, long long fileEnd, long long from, long long to);
#endif

    void read()
    {
        ok = false;
        try {
            ObjLineParser parser(frame, &objects, &indices);
            const char* rest = end;
            // Every piece ends where a statement does.
            ok = parser.parseText(begin, end, readable, true, rest) && rest == end && parser.finish();
            result = parser.result();
            // A warning names lines of the file, which a piece cannot count
            // from: such rare files are read on one thread.
            ok = ok && result.warnings.empty();
        } catch (const std::bad_alloc&) {
            return;  // the parser's first buffers
        }
        largestVertexId = -1;
        largestUvId = -1;
        if (ok) {
            // The parser is gone and its arrays cut to what was read.
            for (const std::int32_t id : frame.polygonConnects) {
                largestVertexId = std::max(largestVertexId, id);
            }
            for (const std::int32_t id : frame.uvIds) {
                largestUvId = std::max(largestUvId, id);
            }
        }
    }
};

bool skipByteOrderMark(const char*& begin, const char* end);

// A line end after which a statement surely starts: a '\n' whose line does
// not end in '\\' (a line that does may go on in the next one).
bool endsStatement(const char* begin, const char* newline)
{
    const char* last = newline;
    if (last != begin && last[-1] == '\r') {
        --last;
    }
    return last == begin || last[-1] != '\\';
}

// After the first such line end at or after `from` and before `end`, or
// nullptr.
const char* nextStatementStart(const char* begin, const char* from, const char* end)
{
    for (const char* p = from; p != end; ++p) {
        const void* newline = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (newline == nullptr) {
            return nullptr;
        }
        p = static_cast<const char*>(newline);
        if (endsStatement(begin, p)) {
            return p + 1;
        }
    }
    return nullptr;
}

// After the last such line end before `end`, or nullptr.
const char* lastStatementStart(const char* begin, const char* end)
{
    for (const char* p = end; p != begin; --p) {
        if (p[-1] == '\n' && endsStatement(begin, p - 1)) {
            return p;
        }
    }
    return nullptr;
}

#if OBJREADER_PREAD
// Up to `count` bytes at `offset` into `into`; false on a read error.
bool readAt(int file, char* into, std::size_t count, long long offset, std::size_t& got)
{
    got = 0;
    while (got < count) {
        const ssize_t n = pread(file, into + got, count - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Bytes a piece may read past its share to find where its last statement ends.
constexpr std::size_t kLongestOverrun = std::size_t{16} << 20;
constexpr std::size_t kOverrunStep = std::size_t{64} << 10;

bool Piece::load(int file, long long fileStart, long long fileEnd, long long from, long long to)
{
    // Three bytes before `from` tell whether a statement starts there.
    const long long first = std::max(fileStart, from - 3);
    to = std::min(to, fileEnd);
    const std::size_t wanted = static_cast<std::size_t>(to - first);
    if (capacity < wanted + kOverrunStep + kPaddingBytes) {
        capacity = wanted + kOverrunStep + kPaddingBytes;
        bytes.reset(new char[capacity]);
    }
    std::size_t filled = 0;
    if (!readAt(file, bytes.get(), wanted, first, filled) || filled != wanted) {
        return false;  // a read error, or the file is shorter than it was
    }
    // The first statement start at or after a place: after a line end
    // (that ends a statement) at or after the byte before it.
    const auto startAtOrAfter = [this, &filled, first](long long at) -> const char* {
        const char* data = bytes.get();
        return nextStatementStart(data, data + (at - 1 - first), data + filled);
    };
    const char* data = bytes.get();
    const char* start = from == fileStart ? data : startAtOrAfter(from);
    if (start == nullptr || start >= data + wanted) {
        // No statement starts in the share: the piece before takes what is here.
        begin = end = data;
        readable = data + capacity;
        return true;
    }
    std::ptrdiff_t startAt = start - data;
    const char* stop = to == fileEnd ? data + filled : startAtOrAfter(to);
    while (stop == nullptr) {
        // The last statement runs past the share: read on to its end.
        if (filled >= wanted + kLongestOverrun) {
            return false;  // too long for a piece: one thread reads it
        }
        const std::size_t step =
            std::min<std::size_t>(kOverrunStep, static_cast<std::size_t>(fileEnd - first) - filled);
        if (capacity < filled + step + kPaddingBytes) {
            const std::size_t larger = (filled + step) * 2 + kPaddingBytes;
            std::unique_ptr<char[]> grown(new char[larger]);
            std::memcpy(grown.get(), bytes.get(), filled);
            bytes = std::move(grown);
            capacity = larger;
        }
        std::size_t more = 0;
        if (!readAt(file, bytes.get() + filled, step, first + static_cast<long long>(filled), more) || more != step) {
            return false;
        }
        filled += more;
        // The end of the file ends the last statement only when no other
        // starts after the share: the next piece starts from that one.
        stop = startAtOrAfter(to);
        if (stop == nullptr && first + static_cast<long long>(filled) >= fileEnd) {
            stop = bytes.get() + filled;
        }
    }
    data = bytes.get();
    begin = data + startAt;
    end = stop;
    const std::size_t padding = std::min(kPaddingBytes, capacity - filled);
    std::memset(bytes.get() + filled, 0, padding);
    readable = data + filled + padding;
    return true;
}
#endif

template <class T>
void appendTo(std::vector<T>& to, const std::vector<T>& from)
{
    if (to.capacity() - to.size() < from.size()) {
        // Leaps, as the frame columns grow: only what is written is touched.
        const std::size_t growth = sizeof(void*) >= 8 ? 8 : 2;
        to.reserve(std::max(to.size() + from.size(), to.capacity() * growth));
        adviseLargePages(to.data(), to.capacity() * sizeof(T));
    }
    to.insert(to.end(), from.begin(), from.end());
}

#if OBJREADER_POOL
// Threads started once for a whole read, which every window then puts to
// work: windows can be small (little memory for their pieces) without a
// thread started per piece and window.
class WorkerPool {
public:
    // Starts up to `workers` threads (fewer where no more can be had: the
    // calling thread then does more of the work).
    explicit WorkerPool(unsigned workers)
    {
        try {
            threads_.reserve(workers);
            for (unsigned i = 0; i < workers; ++i) {
                threads_.emplace_back([this] { work(); });
            }
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
    }
    ~WorkerPool()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // `task(i)` for every i below `count`, on the workers and this thread,
    // while `alongside` runs here first; returns when all are done.
    template <class Task, class Alongside>
    void run(std::size_t count, Task& task, Alongside& alongside)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            task_ = [&task](std::size_t i) { task(i); };
            count_ = count;
            next_ = 0;
            finished_ = 0;
        }
        wake_.notify_all();
        alongside();
        std::unique_lock<std::mutex> lock(mutex_);
        while (next_ < count_) {
            const std::size_t i = next_++;
            lock.unlock();
            task_(i);
            lock.lock();
            ++finished_;
        }
        done_.wait(lock, [this] { return finished_ == count_; });
        task_ = nullptr;
        count_ = 0;
    }

private:
    void work()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || next_ < count_; });
            if (stop_) {
                return;
            }
            const std::size_t i = next_++;
            lock.unlock();
            task_(i);
            lock.lock();
            if (++finished_ == count_) {
                done_.notify_one();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::function<void(std::size_t)> task_;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    std::size_t finished_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

#else
// The same, with threads started for every window.
class WorkerPool {
public:
    explicit WorkerPool(unsigned workers) : workers_(workers) {}

    template <class Task, class Alongside>
    void run(std::size_t count, Task& task, Alongside& alongside)
    {
        std::vector<std::thread> threads;
        std::size_t started = 0;
        try {
            threads.reserve(count);
            for (; started < count && started < workers_; ++started) {
                threads.emplace_back([&task, started] { task(started); });
            }
        } catch (const std::system_error&) {
            // No more threads to be had: the rest is done here.
        } catch (const std::bad_alloc&) {
        }
        alongside();
        for (std::size_t i = started; i < count; ++i) {
            task(i);
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }

private:
    unsigned workers_;
};
#endif

// Reads windows one after the other as a pipeline: while the pieces of one
// window are read, those of the one before are put into the frame, and the
// caller may fetch the next window.
class PieceReader {
public:
    // `bytes`: of the text, which no array can hold more than a share of.
    PieceReader(unsigned threads, long long bytes, meshcache::CacheFrame& frame, ObjObjects* objects)
        : frame_(frame), objects_(objects), pool_(readerTestSettings().piecesInline ? 0u : threads)
    {
        sets_[0].resize(threads);
        sets_[1].resize(threads);
        frame_.polygonCounts.clear();
        frame_.polygonConnects.clear();
        frame_.uvIds.clear();
        frame_.points.clear();
        frame_.uValues.clear();
        frame_.vValues.clear();
        reserveForText(bytes);
        if (objects_ != nullptr) {
            *objects_ = ObjObjects{};
        }
    }

    // The statements of [begin, end), which end where a statement does,
    // read while `alongside` runs here. Memory up to `readable` may be
    // loaded. False when the text must be read on one thread.
    template <class Alongside>
    bool read(const char* begin, const char* end, const char* readable, Alongside alongside)
    {
        std::vector<Piece>& pieces = sets_[current_];
        const std::size_t bytes = static_cast<std::size_t>(end - begin);
        const std::size_t share = bytes / pieces.size() + 1;
        std::size_t count = 0;
        for (const char* at = begin; at != end; ++count) {
            Piece& piece = pieces[count];
            const char* cut = count + 1 == pieces.size() || static_cast<std::size_t>(end - at) <= share
                                  ? nullptr
                                  : nextStatementStart(begin, at + share, end);
            piece.begin = at;
            piece.end = cut == nullptr ? end : cut;
            piece.readable = readable;
            at = piece.end;
        }
        return run(
            count, [](Piece& piece) { piece.read(); }, alongside);
    }

#if OBJREADER_PREAD
    // The statements of the file's bytes [from, to), each piece reading its
    // share with pread on its thread.
    bool readShares(int file, long long fileStart, long long fileEnd, long long from, long long to)
    {
        std::vector<Piece>& pieces = sets_[current_];
        std::vector<Piece>& others = sets_[1 - current_];
        const long long share = (to - from) / static_cast<long long>(pieces.size()) + 1;
        std::size_t count = 0;
        for (long long at = from; at < to; at += share) {
            Piece& piece = pieces[count];
            piece.share = {at, std::min(at + share, to)};
            // The other set's pieces are read: only their arrays are still
            // needed, so one set of text buffers serves both.
            if (others[count].capacity > piece.capacity) {
                std::swap(piece.bytes, others[count].bytes);
                std::swap(piece.capacity, others[count].capacity);
            }
            ++count;
        }
        return run(
            count,
            [file, fileStart, fileEnd](Piece& piece) {
                piece.ok = false;
                try {
                    if (!piece.load(file, fileStart, fileEnd, piece.share.first, piece.share.second)) {
                        return;
                    }
                } catch (const std::bad_alloc&) {
                    return;
                }
                if (piece.begin == piece.bytes.get() && piece.share.first == fileStart &&
                    !skipByteOrderMark(piece.begin, piece.end)) {
                    return;
                }
                piece.read();
            },
            [] {});
    }
#endif

    // After the last window: puts its pieces in, and says whether every
    // positive index names a line of the whole file and the counts fit
    // 32-bit ids.
    bool finish()
    {
        if (pending_ != 0 && !takeSet(sets_[1 - current_], pending_)) {
            return false;
        }
        pending_ = 0;
        return largestVertexId_ < static_cast<std::int64_t>(frame_.points.size()) &&
               largestUvId_ < static_cast<std::int64_t>(frame_.uValues.size()) && frame_.points.size() <= kMaxCount &&
               frame_.uValues.size() <= kMaxCount && frame_.polygonConnects.size() <= kMaxCount;
    }

private:
    // Copying the frame as it grows would be done on one thread: where
    // address space is plenty, room for as much as the text could hold is
    // reserved at once (memory is taken only as it is written). The
    // shortest statements: "v1-2-3", "vt 1", "f 1 1 1" (3 corners).
    void reserveForText(long long bytes)
    {
        if (sizeof(void*) < 8 || bytes <= 0) {
            return;
        }
        const std::size_t text = static_cast<std::size_t>(bytes) + 1;
        try {
            reserve(frame_.points, text / 7);
            reserve(frame_.uValues, text / 5);
            reserve(frame_.vValues, text / 5);
            reserve(frame_.polygonCounts, text / 8);
            reserve(frame_.polygonConnects, text / 2);
            reserve(frame_.uvIds, text / 2);
        } catch (const std::bad_alloc&) {
            // Then the arrays grow as they go.
        } catch (const std::length_error&) {
        }
    }

    template <class T>
    static void reserve(std::vector<T>& values, std::size_t count)
    {
        values.reserve(count);
        adviseLargePages(values.data(), values.capacity() * sizeof(T));
    }

    // `work` on each of the first `count` pieces of the current set, on a
    // thread each, while the other set's pieces are put into the frame and
    // `alongside` runs here.
    template <class Work, class Alongside>
    bool run(std::size_t count, Work work, Alongside alongside)
    {
        std::vector<Piece>& pieces = sets_[current_];
        const std::size_t merging = pending_ != 0 ? 1 : 0;  // task 0 puts the other set in
        bool merged = true;
        const auto task = [&](std::size_t i) {
            if (i < merging) {
                merged = takeSet(sets_[1 - current_], pending_);
            } else {
                work(pieces[i - merging]);
            }
        };
        pool_.run(count + merging, task, alongside);
        pending_ = count;
        current_ = 1 - current_;
        return merged;
    }

    bool takeSet(const std::vector<Piece>& pieces, std::size_t count)
    {
        try {
            for (std::size_t i = 0; i < count; ++i) {
                if (!take(pieces[i])) {
                    return false;
                }
            }
            return true;
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
        return false;
    }

    bool take(const Piece& piece)
    {
        if (!piece.ok) {
            return false;
        }
        const std::int64_t vertexBase = static_cast<std::int64_t>(frame_.points.size());
        const std::int64_t uvBase = static_cast<std::int64_t>(frame_.uValues.size());
        const std::size_t cornerBase = frame_.polygonConnects.size();
        appendTo(frame_.points, piece.frame.points);
        appendTo(frame_.uValues, piece.frame.uValues);
        appendTo(frame_.vValues, piece.frame.vValues);
        appendTo(frame_.polygonCounts, piece.frame.polygonCounts);
        appendTo(frame_.polygonConnects, piece.frame.polygonConnects);
        appendTo(frame_.uvIds, piece.frame.uvIds);
        const auto move = [cornerBase](std::vector<std::int32_t>& ids, const std::vector<std::size_t>& corners,
                                       std::int64_t base) {
            for (const std::size_t corner : corners) {
                const std::int64_t id = ids[cornerBase + corner] + base;
                if (id < 0 || id > INT32_MAX) {
                    return false;  // before the file's first line: one thread names the line
                }
                ids[cornerBase + corner] = static_cast<std::int32_t>(id);
            }
            return true;
        };
        if (!move(frame_.polygonConnects, piece.indices.relativeVertexCorners, vertexBase) ||
            !move(frame_.uvIds, piece.indices.relativeUvCorners, uvBase)) {
            return false;
        }
        summary_.lineStatements += piece.result.lineStatements;
        summary_.pointStatements += piece.result.pointStatements;
        largestVertexId_ = std::max<std::int64_t>(largestVertexId_, piece.largestVertexId);
        largestUvId_ = std::max<std::int64_t>(largestUvId_, piece.largestUvId);
        if (objects_ != nullptr) {
            objects_->count += piece.objects.count;
            for (const std::string& name : piece.objects.names) {
                if (objects_->names.size() < ObjObjects::kNamesKept) {
                    objects_->names.push_back(name);
                }
            }
        }
        return true;
    }

    std::vector<Piece> sets_[2];
    int current_ = 0;          // the set the next window's pieces go to
    std::size_t pending_ = 0;  // pieces of the other set read but not yet put in
    meshcache::CacheFrame& frame_;
    ObjObjects* objects_;
    std::int64_t largestVertexId_ = -1;
    std::int64_t largestUvId_ = -1;
    ObjResult summary_;
    WorkerPool pool_;  // last: its threads end before what they work on goes

public:
    const ObjResult& summary() const
    {
        return summary_;
    }
};

// A UTF-8 byte-order mark is skipped; a UTF-16 one is left for the one
// thread to refuse.
bool skipByteOrderMark(const char*& begin, const char* end)
{
    if (end - begin >= 2 &&
        ((begin[0] == '\xFF' && begin[1] == '\xFE') || (begin[0] == '\xFE' && begin[1] == '\xFF'))) {
        return false;
    }
    if (end - begin >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) {
        begin += 3;
    }
    return true;
}

bool summarise(const PieceReader& reader, ObjResult* result)
{
    if (result != nullptr) {
        *result = reader.summary();
    }
    return true;
}

}  // namespace

bool readInPieces(std::string_view text, unsigned threads, meshcache::CacheFrame& frame, ObjObjects* objects,
                  ObjResult* result)
{
    try {
        PieceReader reader(threads, static_cast<long long>(text.size()), frame, objects);
        const char* begin = text.data();
        const char* end = begin + text.size();
        if (!skipByteOrderMark(begin, end)) {
            return false;
        }
        const std::size_t window = kPieceBytes * threads;
        const auto nothing = [] {};
        while (static_cast<std::size_t>(end - begin) > window) {
            const char* cut = lastStatementStart(begin, begin + window);
            if (cut == nullptr) {
                cut = nextStatementStart(begin, begin + window, end);  // a statement longer than a window
            }
            if (cut == nullptr) {
                break;  // the rest is one statement
            }
            if (!reader.read(begin, cut, end, nothing)) {
                return false;
            }
            begin = cut;
        }
        return reader.read(begin, end, end, nothing) && reader.finish() && summarise(reader, result);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return false;
}

bool readInPieces(std::FILE* stream, long long bytes, unsigned threads, meshcache::CacheFrame& frame,
                  ObjObjects* objects, ObjResult* result)
{
#if OBJREADER_PREAD
    // Where the file can be read at any place, the pieces' threads copy
    // from it at once, instead of one thread for all.
    const int file = fileno(stream);
    const long start = std::ftell(stream);
    if (file >= 0 && start >= 0) {
        try {
            PieceReader reader(threads, bytes, frame, objects);
            const long long end = start + bytes;
            const long long window = static_cast<long long>(kPieceBytes) * threads;
            for (long long at = start; at < end; at += window) {
                if (!reader.readShares(file, start, end, at, std::min(at + window, end))) {
                    return false;
                }
            }
            return reader.finish() && summarise(reader, result);
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
        return false;
    }
#endif
    try {
        PieceReader reader(threads, bytes, frame, objects);
        const std::size_t window = kPieceBytes * threads;
        // Two windows: the next one is read from the stream while the
        // pieces of this one are.
        // Not value-initialised: the stream's bytes are the first written to them.
        const std::unique_ptr<char[]> buffers[2] = {std::unique_ptr<char[]>(new char[window + kPaddingBytes]),
                                                    std::unique_ptr<char[]>(new char[window + kPaddingBytes])};
        std::memset(buffers[0].get() + window, 0, kPaddingBytes);
        std::memset(buffers[1].get() + window, 0, kPaddingBytes);
        int current = 0;
        std::size_t held = 0;  // the start of a statement the last window cut off
        std::size_t got = 0;
        bool readFailed = false;
        const auto fetch = [&](char* buffer) {
            const std::size_t wanted = window - held;
            got = std::fread(buffer + held, 1, wanted, stream);
            readFailed = got < wanted && std::ferror(stream) != 0;
        };
        fetch(buffers[current].get());
        long long left = bytes;
        for (bool first = true;; first = false) {
            if (readFailed) {
                return false;
            }
            left -= static_cast<long long>(got);
            const bool atEnd = got < window - held || left <= 0;
            char* buffer = buffers[current].get();
            const char* begin = buffer;
            const char* filled = begin + held + got;
            if (first && !skipByteOrderMark(begin, filled)) {
                return false;
            }
            const char* readable = buffer + window + kPaddingBytes;
            if (atEnd) {
                if (std::fgetc(stream) != EOF) {
                    return false;  // the file grew while being read
                }
                return reader.read(begin, filled, readable, [] {}) && reader.finish() && summarise(reader, result);
            }
            const char* cut = lastStatementStart(begin, filled);
            if (cut == nullptr) {
                return false;  // a statement longer than a window
            }
            char* next = buffers[1 - current].get();
            held = static_cast<std::size_t>(filled - cut);
            std::memcpy(next, cut, held);
            if (!reader.read(begin, cut, readable, [&] { fetch(next); })) {
                return false;
            }
            current = 1 - current;
        }
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return false;
}

}  // namespace objreader::detail
