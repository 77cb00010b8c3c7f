/*
 * Checks that file names are built as prefix, dot, plain decimal frame number and extension, and
 * that the folder-and-name form gives the same result as the joined prefix.
 */
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "meshcache/file_names.h"

namespace {

TEST(FrameFileNames, PlainDecimalFrameNumbers)
{
    // Long enough to expose a fixed-size buffer or a silent cut in the name building.
    const std::string longPrefix(10000, 'p');
    struct Case {
        std::string prefix;
        std::int32_t frame;
        std::string expected;
    };
    const Case cases[] = {
        {"D/B", 0, "D/B.0.mcf"},
        {"D/B", -5, "D/B.-5.mcf"},
        {"D/B", 12, "D/B.12.mcf"},
        {"D/B", std::numeric_limits<std::int32_t>::min(), "D/B.-2147483648.mcf"},
        {"D/B", std::numeric_limits<std::int32_t>::max(), "D/B.2147483647.mcf"},
        {"", 3, ".3.mcf"},
        {longPrefix, 7, longPrefix + ".7.mcf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(meshcache::frameFileName(c.prefix, c.frame), c.expected);
    }
}

TEST(FrameFileNames, CaptureNamesReadBackWithTheFolderAndNameAsPrefix)
{
    EXPECT_EQ(meshcache::captureFileName("D", "B", 12), "D/B.12.mcf");
    // The separator is added even when the folder already ends in one, hence the double slash.
    EXPECT_EQ(meshcache::captureFileName("D/", "B", -5), "D//B.-5.mcf");
    const std::string longFolder(10000, 'd');
    // The lowest 32-bit value has no positive counterpart, so its sign needs care.
    for (std::int32_t frame : {0, -1, 24, std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_EQ(meshcache::captureFileName(longFolder, "shape", frame),
                  meshcache::frameFileName(longFolder + "/shape", frame));
    }
}

}  // namespace
