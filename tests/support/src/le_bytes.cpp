/*
 * Builds and reads little-endian byte sequences by shifting, so the result does not depend on the
 * machine's own byte order. The append methods return the object, so calls can be chained. The
 * readers check the offset and give 0 with a test failure when too few bytes are left.
 */
#include "testsupport/le_bytes.h"

#include <cstring>

#include <gtest/gtest.h>

namespace testsupport {

LeBytes& LeBytes::i32(std::int32_t value)
{
    // Shifted as unsigned, so negative values work: -2 becomes FE FF FF FF.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<unsigned char>((bits >> shift) & 0xFF));
    }
    return *this;
}

LeBytes& LeBytes::f64(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    for (int shift = 0; shift < 64; shift += 8) {
        bytes_.push_back(static_cast<unsigned char>((bits >> shift) & 0xFF));
    }
    return *this;
}

LeBytes& LeBytes::raw(const Bytes& bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

std::int32_t int32At(const Bytes& bytes, std::size_t offset)
{
    // The offset is compared first, so the subtraction cannot wrap below zero.
    if (offset > bytes.size() || bytes.size() - offset < 4) {
        ADD_FAILURE() << "no int32 at offset " << offset << " of " << bytes.size() << " bytes";
        return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    std::int32_t result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

double float64At(const Bytes& bytes, std::size_t offset)
{
    if (offset > bytes.size() || bytes.size() - offset < 8) {
        ADD_FAILURE() << "no float64 at offset " << offset << " of " << bytes.size() << " bytes";
        return 0.0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        value |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
    }
    double result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

}  // namespace testsupport
