// Numbers as files hold them: the same bytes read little- and big-endian,
// and written back, whatever the machine's own order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "meshcache/byte_order.h"

namespace {

using Bytes = std::vector<unsigned char>;

TEST(ByteOrder, BothOrdersReadAndWriteTheirOwnBytes)
{
    // The last byte has its top bit set, so the little-endian value 0x84030201 is negative as a
    // signed integer while the big-endian 0x01020384 stays positive: a signed load in the wrong
    // order changes sign.
    const Bytes word = {0x01, 0x02, 0x03, 0x84};
    EXPECT_EQ(meshcache::loadLe32(word.data()), 0x84030201u);
    EXPECT_EQ(meshcache::loadBe32(word.data()), 0x01020384u);
    EXPECT_EQ(meshcache::loadLeInt32(word.data()), static_cast<std::int32_t>(0x84030201u));
    EXPECT_EQ(meshcache::loadBeInt32(word.data()), 0x01020384);

    // 1.0f and -2.5f are exact in binary, 0.1f is not: its rounded low byte 0xcd shows that the
    // full bit pattern is kept.
    const struct {
        float value;
        Bytes little, big;
    } floats[] = {
        {1.0f, {0x00, 0x00, 0x80, 0x3f}, {0x3f, 0x80, 0x00, 0x00}},
        {-2.5f, {0x00, 0x00, 0x20, 0xc0}, {0xc0, 0x20, 0x00, 0x00}},
        {0.1f, {0xcd, 0xcc, 0xcc, 0x3d}, {0x3d, 0xcc, 0xcc, 0xcd}},
    };
    for (const auto& f : floats) {
        EXPECT_EQ(meshcache::loadLeFloat32(f.little.data()), f.value);
        EXPECT_EQ(meshcache::loadBeFloat32(f.big.data()), f.value);
        Bytes little(4), big(4);
        meshcache::storeLeFloat32(little.data(), f.value);
        meshcache::storeBeFloat32(big.data(), f.value);
        EXPECT_EQ(little, f.little) << f.value;
        EXPECT_EQ(big, f.big) << f.value;
    }

    Bytes wide(8);
    meshcache::storeLeFloat64(wide.data(), -0.5);
    EXPECT_EQ(wide, (Bytes{0, 0, 0, 0, 0, 0, 0xe0, 0xbf}));
    EXPECT_EQ(meshcache::loadLeFloat64(wide.data()), -0.5);
    Bytes beInt(4);
    // -2 is 0xfffffffe in two's complement, so only the place of the 0xfe byte tells the two
    // orders apart.
    meshcache::storeBeInt32(beInt.data(), -2);
    EXPECT_EQ(beInt, (Bytes{0xff, 0xff, 0xff, 0xfe}));
}

}  // namespace
