// One array of the frame being filled, appended to without a call per
// element: the vector is kept sized a step ahead of what was read, and cut
// to what was read when the column is closed. The step is value-initialised
// just before it is written and grows with the column (an eighth of what it
// holds, up to a bound), so that a small file touches little memory it does
// not fill and a large one seldom steps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace objreader::detail {

// Asks for the memory of a large array to be given in large pages where the
// system can: far fewer page faults as the array is first written.
void adviseLargePages(void* data, std::size_t bytes);

template <class T>
class FrameColumn {
public:
    explicit FrameColumn(std::vector<T>& values) : values_(values) { values_.clear(); }
    ~FrameColumn() { close(); }
    FrameColumn(const FrameColumn&) = delete;
    FrameColumn& operator=(const FrameColumn&) = delete;

    std::size_t size() const { return size_; }

    // Sizes the first room for a text of `bytes` (before anything is read):
    // room for what a file of that size commonly holds, so that its column
    // is seldom copied as it grows. What is reserved but never written costs
    // address space only, and a sequence of files of one size then asks for
    // blocks the C library can hand back again, instead of fresh pages.
    void expectText(std::size_t bytes)
    {
        firstRoom_ = std::min(std::max(bytes / kTextBytesPerElement, kFirstRoom), kLargestFirstRoom);
    }

    void push(const T& value)
    {
        if (size_ == room_) {
            grow(1);
        }
        data_[size_++] = value;
    }

    // Appends `value` until the column holds `count`.
    void fillTo(std::size_t count, const T& value)
    {
        if (count > size_) {
            if (count > room_) {
                grow(count - size_);
            }
            std::fill(data_ + size_, data_ + count, value);
            size_ = count;
        }
    }

    void truncate(std::size_t count) { size_ = std::min(size_, count); }

    // Leaves the vector holding what was read, and nothing more.
    void close()
    {
        values_.resize(size_);
        room_ = size_;
        data_ = values_.data();
    }

private:
    // A step stays small enough to be written while the cache still holds
    // its zeros.
    static constexpr std::size_t kFirstStep = 64;
    static constexpr std::size_t kLastStep = 16384;
    // What is reserved but not yet stepped into costs address space only,
    // no memory: where there is plenty of it, the column grows in big leaps
    // and so is seldom copied. Leaps of a fixed first size and factor also
    // make the blocks of one file fit the ones the file before freed, so a
    // sequence of files reuses memory instead of faulting in fresh pages.
    static constexpr std::size_t kFirstRoom = 2048;
    // Room for an element per 16 bytes of text holds every point or UV of
    // the file (a common v or vt line takes 20 to 40 bytes), and every
    // corner where faces take no more than about half of it; a column past
    // that leaps on from there. And a bound on what is reserved ahead of
    // any element read.
    static constexpr std::size_t kTextBytesPerElement = 16;
    static constexpr std::size_t kLargestFirstRoom = std::size_t{1} << 20;
    static constexpr std::size_t kGrowth = sizeof(void*) >= 8 ? 8 : 2;

    void grow(std::size_t atLeast)
    {
        const std::size_t wanted = size_ + std::max(atLeast, std::min(std::max(kFirstStep, size_ / 8), kLastStep));
        if (values_.capacity() < wanted) {
            values_.reserve(std::max({wanted, values_.capacity() * kGrowth, firstRoom_}));
            adviseLargePages(values_.data(), values_.capacity() * sizeof(T));
        }
        values_.resize(wanted);
        data_ = values_.data();
        room_ = wanted;
    }

    std::vector<T>& values_;
    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t room_ = 0;
    std::size_t firstRoom_ = kFirstRoom;
};

}  // namespace objreader::detail
