// Fixed-width numbers as files hold them, little- or big-endian, whatever the
// byte order of the machine: cache files are little-endian, some formats
// other packages read are big-endian. Plain copies where the machine's order
// is the file's already. Every caller reads from and writes to at least the
// number's width of bytes.
#pragma once

#include <cstdint>
#include <cstring>

namespace meshcache {

// Known at compile time on every target this is built for. Anything else
// takes the shift-and-or forms, which are right on any machine.
#if (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) || defined(_WIN32)
constexpr bool kLittleEndianHost = true;
#else
constexpr bool kLittleEndianHost = false;
#endif

inline std::uint32_t loadLe32(const unsigned char* bytes)
{
    if (kLittleEndianHost) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, bytes, sizeof bits);
        return bits;
    }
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
    return static_cast<std::uint64_t>(loadLe32(bytes)) | (static_cast<std::uint64_t>(loadLe32(bytes + 4)) << 32);
}

inline std::uint32_t loadBe32(const unsigned char* bytes)
{
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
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
    storeLe32(bytes, static_cast<std::uint32_t>(bits));
    storeLe32(bytes + 4, static_cast<std::uint32_t>(bits >> 32));
}

inline void storeBe32(unsigned char* bytes, std::uint32_t bits)
{
    bytes[0] = static_cast<unsigned char>(bits >> 24);
    bytes[1] = static_cast<unsigned char>(bits >> 16);
    bytes[2] = static_cast<unsigned char>(bits >> 8);
    bytes[3] = static_cast<unsigned char>(bits);
}

// The same bits as another type of that width (int32, float32, float64).
template <typename To, typename From>
To sameBits(From value)
{
    static_assert(sizeof(To) == sizeof(From), "a number of another width");
    To out;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

inline std::int32_t loadLeInt32(const unsigned char* bytes)
{
    return sameBits<std::int32_t>(loadLe32(bytes));
}
inline float loadLeFloat32(const unsigned char* bytes)
{
    return sameBits<float>(loadLe32(bytes));
}
inline double loadLeFloat64(const unsigned char* bytes)
{
    return sameBits<double>(loadLe64(bytes));
}
inline std::int32_t loadBeInt32(const unsigned char* bytes)
{
    return sameBits<std::int32_t>(loadBe32(bytes));
}
inline float loadBeFloat32(const unsigned char* bytes)
{
    return sameBits<float>(loadBe32(bytes));
}

inline void storeLeInt32(unsigned char* bytes, std::int32_t value)
{
    storeLe32(bytes, sameBits<std::uint32_t>(value));
}
inline void storeLeFloat32(unsigned char* bytes, float value)
{
    storeLe32(bytes, sameBits<std::uint32_t>(value));
}
inline void storeLeFloat64(unsigned char* bytes, double value)
{
    storeLe64(bytes, sameBits<std::uint64_t>(value));
}
inline void storeBeInt32(unsigned char* bytes, std::int32_t value)
{
    storeBe32(bytes, sameBits<std::uint32_t>(value));
}
inline void storeBeFloat32(unsigned char* bytes, float value)
{
    storeBe32(bytes, sameBits<std::uint32_t>(value));
}

}  // namespace meshcache
