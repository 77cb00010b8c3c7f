// Little-endian encoding of the file's int32 and float64 fields, whatever the
// byte order of the machine: plain copies where it is little-endian already.
#pragma once

#include <cstdint>
#include <cstring>

namespace meshcache {
namespace detail {

// Known at compile time on every target this is built for; anything else
// takes the portable shift-and-or forms.
#if (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) || defined(_WIN32)
constexpr bool kLittleEndianHost = true;
#else
// False means only that the order is not known here; the shifting forms work on values, not memory
// layout, so they give the right bytes on either kind of machine.
constexpr bool kLittleEndianHost = false;
#endif

inline bool hostIsLittleEndian()
{
    if (kLittleEndianHost) {
        return true;
    }
    // A 1 is laid out as 01 00 00 00 on a little-endian machine and 00 00 00 01 on a big-endian
    // one, so the byte at the lowest address tells them apart.
    const std::uint32_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// Needs four readable bytes at any alignment, which is why the fast path copies instead of casting
// the pointer.
inline std::uint32_t loadLe32(const unsigned char* bytes)
{
    if (kLittleEndianHost) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, bytes, sizeof bits);
        return bits;
    }
    // Each byte is widened before its shift, since a promoted int would overflow for a top byte of
    // 0x80 or more. 78 56 34 12 gives 0x12345678.
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

inline std::uint64_t loadLe64(const unsigned char* bytes)
{
    if (kLittleEndianHost) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, bytes, sizeof bits);
        return bits;
    }
    // The low word comes first; the high one must be 64 bits wide before a shift by 32.
    return static_cast<std::uint64_t>(loadLe32(bytes)) | (static_cast<std::uint64_t>(loadLe32(bytes + 4)) << 32);
}

inline std::int32_t loadInt32(const unsigned char* bytes)
{
    // Copying the bits keeps the sign without a narrowing conversion: FF FF FF FF gives -1.
    const std::uint32_t bits = loadLe32(bytes);
    std::int32_t value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline double loadFloat64(const unsigned char* bytes)
{
    const std::uint64_t bits = loadLe64(bytes);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void storeLe32(unsigned char* bytes, std::uint32_t bits)
{
    if (kLittleEndianHost) {
        std::memcpy(bytes, &bits, sizeof bits);
        return;
    }
    bytes[0] = static_cast<unsigned char>(bits);
    bytes[1] = static_cast<unsigned char>(bits >> 8);
    bytes[2] = static_cast<unsigned char>(bits >> 16);
    bytes[3] = static_cast<unsigned char>(bits >> 24);
}

inline void storeLe64(unsigned char* bytes, std::uint64_t bits)
{
    if (kLittleEndianHost) {
        std::memcpy(bytes, &bits, sizeof bits);
        return;
    }
    // The cast drops the high half, leaving the low word for the first four bytes, as loadLe64
    // expects.
    storeLe32(bytes, static_cast<std::uint32_t>(bits));
    storeLe32(bytes + 4, static_cast<std::uint32_t>(bits >> 32));
}

inline void storeInt32(unsigned char* bytes, std::int32_t value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    storeLe32(bytes, bits);
}

inline void storeFloat64(unsigned char* bytes, double value)
{
    // The bit pattern is stored, not a converted number: 1.0 becomes 00 00 00 00 00 00 F0 3F.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    storeLe64(bytes, bits);
}

}  // namespace detail
}  // namespace meshcache
