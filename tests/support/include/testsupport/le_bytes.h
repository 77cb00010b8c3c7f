// Little-endian file images, built and picked apart bit by bit here so that
// expected contents do not depend on the library's own encoder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "testsupport/file_contents.h"

namespace testsupport {

// Appends fields in the file's byte order.
class LeBytes {
public:
    LeBytes& i32(std::int32_t value);
    LeBytes& f64(double value);
    LeBytes& raw(const Bytes& bytes);
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// Fields of a file image, by byte offset; 0 and a test failure when the
// image ends before the field does.
std::int32_t int32At(const Bytes& bytes, std::size_t offset);
double float64At(const Bytes& bytes, std::size_t offset);

}  // namespace testsupport
