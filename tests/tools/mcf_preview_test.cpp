// mcf preview: a PNG that cairo reads back, with drawing in every cell.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mcf_test_support.h"

namespace mcftest {
namespace {

class McfPreview : public McfTest {};

// How many pixels of the rectangle are darker than the cell backgrounds.
int darkPixels(cairo_surface_t* image, int left, int top, int width, int height) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    int dark = 0;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, data + y * stride + x * 4, sizeof pixel);
            const int green = (pixel >> 8) & 0xff;
            if (green < 128) ++dark;
        }
    }
    return dark;
}

TEST_F(McfPreview, WritesAContactSheetThatCairoReadsBack) {
    for (int frame = 1; frame <= 24; ++frame) writeFrame("c." + std::to_string(frame) + ".mcf", twoQuads(0.1 * frame));
    for (const char* style : {"wireframe", "shaded"}) {
        std::vector<std::string> words = {"preview", path("c"), "--frames", "1-24", "-o", path("sheet.png"),
                                          "--size", "100"};
        if (std::string(style) == "shaded") words.push_back("--shaded");
        const RunResult result = mcf(words);
        ASSERT_EQ(result.exitCode, 0) << style << ": " << result.err;

        const std::vector<unsigned char> png = readFile("sheet.png");
        const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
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
        for (int cell = 0; cell < 8; ++cell) {
            EXPECT_GT(darkPixels(image, (cell % 4) * 100, (cell / 4) * rowHeight, 100, 100), 20)
                << style << " cell " << cell;
        }
        cairo_surface_destroy(image);
    }
}

TEST_F(McfPreview, AMissingFrameFailsWithoutWritingTheSheet) {
    writeFrame("c.1.mcf", twoQuads());
    writeFrame("c.3.mcf", twoQuads());
    const RunResult result = mcf({"preview", path("c"), "--frames", "1-3", "-o", path("sheet.png")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(path("c.2.mcf") + ": cannot open"), std::string::npos) << result.err;
    EXPECT_FALSE(exists("sheet.png"));
}

}  // namespace
}  // namespace mcftest
