// mcf preview: a PNG that cairo reads back, with drawing in every cell.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "mcf_test_support.h"

namespace mcftest {
namespace {

// Runs the preview subcommand on small caches and judges the sheet by its pixels, not against a
// stored picture. Each test writes frame files with writeFrame, starts the tool through mcf or
// mcfWith, and checks the exit code and the sheet. Where the picture itself matters, cairo loads
// it and darkPixels counts the drawn pixels cell by cell. A run that fails must leave no sheet
// behind.
class McfPreview : public McfTest {};

// How many pixels of the rectangle are darker than the cell backgrounds.
int darkPixels(cairo_surface_t* image, int left, int top, int width, int height)
{
    // Cairo wants a flush before pixel data is read directly. The rectangle is not checked against
    // the image, so the caller must keep it inside, on a surface whose status is known to be good.
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    int dark = 0;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            // Rows are stride bytes apart, which may be more than width * 4. The copy gives a
            // native-endian word, in which green sits in bits 8 to 15 of cairo's 32-bit formats.
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, data + y * stride + x * 4, sizeof pixel);
            const int green = (pixel >> 8) & 0xff;
            if (green < 128)
                ++dark;
        }
    }
    return dark;
}

TEST_F(McfPreview, WritesAContactSheetThatCairoReadsBack)
{
    for (int frame = 1; frame <= 24; ++frame)
        writeFrame("c." + std::to_string(frame) + ".mcf", twoQuads(0.1 * frame));
    // Both passes write the same sheet.png, so the second also replaces an existing sheet. Neither
    // --count nor --columns is given: the eight cells, four to a row, are what the tool picks by
    // itself.
    for (const char* style : {"wireframe", "shaded"}) {
        std::vector<std::string> words = {"preview", path("c"),         "--frames", "1-24",
                                          "-o",      path("sheet.png"), "--size",   "100"};
        if (std::string(style) == "shaded")
            words.push_back("--shaded");
        const RunResult result = mcf(words);
        ASSERT_EQ(result.exitCode, 0) << style << ": " << result.err;

        const std::vector<unsigned char> png = readFile("sheet.png");
        const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        // std::equal reads eight bytes from png without knowing its length, so a shorter file must
        // stop the test here.
        ASSERT_GT(png.size(), sizeof signature);
        EXPECT_TRUE(std::equal(signature, signature + 8, png.begin())) << style;

        cairo_surface_t* image = cairo_image_surface_create_from_png(path("sheet.png").c_str());
        ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << style;
        // Eight frames, four to a row, 100 pixels wide each.
        EXPECT_EQ(cairo_image_surface_get_width(image), 400) << style;
        const int height = cairo_image_surface_get_height(image);
        EXPECT_GT(height, 200) << style;
        // Every thumbnail has the mesh drawn in it.
        const int rowHeight = height / 2;
        // Cell 5 is column 1 of row 1, so its square starts at x = 100, y = rowHeight.
        for (int cell = 0; cell < 8; ++cell) {
            EXPECT_GT(darkPixels(image, (cell % 4) * 100, (cell / 4) * rowHeight, 100, 100), 20)
                << style << " cell " << cell;
        }
        cairo_surface_destroy(image);
    }
}

TEST_F(McfPreview, AMissingFrameFailsWithoutWritingTheSheet)
{
    writeFrame("c.1.mcf", twoQuads());
    writeFrame("c.3.mcf", twoQuads());
    const RunResult result = mcf({"preview", path("c"), "--frames", "1-3", "-o", path("sheet.png")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(path("c.2.mcf") + ": cannot open"), std::string::npos) << result.err;
    EXPECT_FALSE(exists("sheet.png"));
}

TEST_F(McfPreview, ANonFinitePointIsLeftOutAndCountedWithoutBlankingTheSheet)
{
    for (int frame = 1; frame <= 4; ++frame) {
        meshcache::CacheFrame mesh = twoQuads(0.1 * frame);
        if (frame == 2)
            mesh.points[0].x = std::numeric_limits<double>::infinity();
        writeFrame("c." + std::to_string(frame) + ".mcf", mesh);
    }
    // --count 4 puts each frame in a cell of its own, all in one row, so cell 1 is the damaged
    // frame. It must still show drawing from its finite points.
    const RunResult result =
        mcf({"preview", path("c"), "--frames", "1-4", "--count", "4", "--size", "100", "-o", path("sheet.png")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("warning: " + path("c.2.mcf") + ": 1 points are NaN or infinite"), std::string::npos)
        << result.err;
    cairo_surface_t* image = cairo_image_surface_create_from_png(path("sheet.png").c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_GT(darkPixels(image, cell * 100, 0, 100, 100), 20) << "cell " << cell;
    cairo_surface_destroy(image);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer) || __has_feature(memory_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// A grid of `quads` x `quads` quads, enough for cairo to need real memory.
meshcache::CacheFrame grid(int quads, double lift)
{
    // Points lie row by row, quads + 1 to a row. With quads = 120 the first quad is 0, 1, 122,
    // 121, and the frame has 14641 points and 14400 quads. Heights run from 0 to 10 times lift.
    // The UV arrays stay empty, so each UV id is -1.
    meshcache::CacheFrame frame;
    for (int row = 0; row <= quads; ++row) {
        for (int column = 0; column <= quads; ++column) {
            frame.points.push_back({double(column), double(row), lift * ((column * 7 + row * 3) % 11), 1.0});
        }
    }
    for (int row = 0; row < quads; ++row) {
        for (int column = 0; column < quads; ++column) {
            const int a = row * (quads + 1) + column;
            frame.polygonCounts.push_back(4);
            for (int id : {a, a + 1, a + quads + 2, a + quads + 1}) {
                frame.polygonConnects.push_back(id);
                frame.uvIds.push_back(-1);
            }
        }
    }
    return frame;
}

TEST_F(McfPreview, RunningOutOfMemoryIsReportedNeverACrash)
{
    if (kSanitized)
        GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
    writeFrame("g.1.mcf", grid(120, 0.01));
    writeFrame("g.2.mcf", grid(120, 0.02));
    int succeeded = 0, outOfMemory = 0;
    // Address-space limits from too little to plenty, so that allocations
    // fail at every stage: reading, the image, the drawing, the encoding.
    for (int megabytes = 20; megabytes <= 96; megabytes += 4) {
        for (const char* style : {"--columns=2", "--shaded"}) {
            // ulimit -v counts in units of 1024 bytes, hence the factor.
            const RunResult result =
                mcfWith({"ulimit -v " + std::to_string(megabytes * 1024), ""},
                        {"preview", path("g"), "--frames", "1-2", "-o", path("sheet.png"), "--size", "1024", style});
            const std::string shown = std::to_string(megabytes) + " MB " + style + ": ";
            if (result.exitCode == 0) {
                ++succeeded;
                EXPECT_TRUE(exists("sheet.png")) << shown;
                // Removed so that a later run that fails is not blamed for this sheet.
                std::remove(path("sheet.png").c_str());
                continue;
            }
            // A crash would end with another status, so status and message together show that the
            // failure was handled.
            EXPECT_EQ(result.exitCode, 1) << shown << result.err;
            EXPECT_NE(result.err.find("out of memory"), std::string::npos) << shown << result.err;
            EXPECT_FALSE(exists("sheet.png")) << shown;
            ++outOfMemory;
        }
    }
    // Both outcomes must occur, or the limits no longer straddle the point where memory suffices.
    EXPECT_GT(succeeded, 0);
    EXPECT_GT(outOfMemory, 0);
}

}  // namespace
}  // namespace mcftest
