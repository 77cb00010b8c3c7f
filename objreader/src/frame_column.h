// One array of the frame being filled, appended to without a call per
// element: the vector is kept sized a step ahead of what was read (the step
// value-initialised just before it is written, so no page is touched
// early), and cut to what was read when the column is closed.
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
    static constexpr std::size_t kStep = 16384;
    // What is reserved but not yet stepped into costs address space only,
    // no memory: where there is plenty of it, the column grows in big leaps
    // and so is seldom copied.
    static constexpr std::size_t kGrowth = sizeof(void*) >= 8 ? 8 : 2;

    void grow(std::size_t atLeast)
    {
        const std::size_t wanted = size_ + std::max(atLeast, kStep);
        if (values_.capacity() < wanted) {
            values_.reserve(std::max(wanted, values_.capacity() * kGrowth));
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
};

}  // namespace objreader::detail
