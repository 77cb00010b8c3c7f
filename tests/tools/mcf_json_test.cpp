// The JSON that mcf writes: numbers that read back exactly, non-finite
// values as strings, a "format" key, and every key there on an error too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "mcf_test_support.h"

namespace mcftest {
namespace {

// Runs mcf on small cache files and checks the JSON it prints as plain text, since the exact
// digits and the order of keys matter. Substring searches find single values, while keysAt
// collects the keys at one depth so that a successful and a failed report can be compared. Each
// test writes its own input files first, then looks at the output, error text and exit code of its
// runs.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The keys of the members written at exactly `indent` spaces, in order.
std::vector<std::string> keysAt(const std::string& json, std::size_t indent)
{
    std::vector<std::string> keys;
    // The quote directly after the indent keeps deeper lines out: they have another space in that
    // place.
    const std::string lead = "\n" + std::string(indent, ' ') + "\"";
    for (std::size_t at = json.find(lead); at != std::string::npos; at = json.find(lead, at + 1)) {
        const std::size_t start = at + lead.size();
        const std::size_t end = json.find('"', start);
        // A quoted array element has no colon after it and is skipped. compare throws if end is
        // npos, so a string opened here must also be closed.
        if (json.compare(end, 3, "\": ") == 0)
            keys.push_back(json.substr(start, end - start));
    }
    return keys;
}

class McfJson : public McfTest {};

TEST_F(McfJson, NumbersReadBackExactlyAndNonFiniteOnesAreStrings)
{
    const double inf = std::numeric_limits<double>::infinity();
    meshcache::CacheFrame frame;
    // nextafter gives the double just above 0.1, which takes 17 digits to tell apart, and 5e-324
    // is the smallest positive double. The fourth coordinate does not appear in the expected
    // output.
    frame.points = {{0.1, -0.6, std::nextafter(0.1, 1.0), 1.0},
                    {1e300, 5e-324, -0.0, 1.0},
                    {std::nan(""), inf, -inf, 1.0},
                    {3, -17, 123456789.25, 1.0}};
    // These are floats and must print with float digits: 0.1f widened to double would read
    // 0.10000000149011612.
    frame.uValues = {0.1f, 1.1f, std::numeric_limits<float>::max(), 1e-45f};
    frame.vValues = {-0.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(), 2.5f};
    writeFrame("odd.mcf", frame);
    const RunResult dump = mcf({"dump", path("odd.mcf")});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    for (const char* expected : {
             "[0.1, -0.6, 0.10000000000000002]",
             "[1e+300, 5e-324, -0]",
             "[\"nan\", \"inf\", \"-inf\"]",
             "[3, -17, 123456789.25]",
             "\"uValues\": [0.1, 1.1, 3.4028235e+38, 1e-45]",
             "\"vValues\": [-0, \"nan\", \"-inf\", 2.5]",
         }) {
        EXPECT_TRUE(contains(dump.out, expected)) << expected << "\n" << dump.out;
    }
}

TEST_F(McfJson, EveryKeyIsThereOnAnErrorWithTheReason)
{
    writeFrame("a.mcf", twoQuads());
    writeText("broken.mcf", "not a cache");
    writeFrame("s.1.mcf", twoQuads());
    writeFrame("s.6.mcf", twoQuads(1));
    const struct {
        const char* name;
        std::vector<std::string> good;
        std::vector<std::string> bad;
        // The compared members of info lie at six spaces, those of dump and diff at two.
        std::size_t indent;  // of the members compared
        const char* format;
    } cases[] = {
        {"dump", {"dump", path("a.mcf")}, {"dump", path("broken.mcf")}, 2, "mcf-dump/1"},
        {"info", {"info", "--json", path("a.mcf")}, {"info", "--json", path("none.mcf")}, 6, "mcf-info/1"},
        {"diff",
         {"diff", "--json", path("a.mcf"), path("a.mcf")},
         {"diff", "--json", path("a.mcf"), path("broken.mcf")},
         2,
         "mcf-diff/1"},
    };
    for (const auto& c : cases) {
        const RunResult good = mcf(c.good);
        const RunResult bad = mcf(c.bad);
        EXPECT_EQ(good.exitCode, 0) << c.name << good.err;
        EXPECT_EQ(bad.exitCode, 1) << c.name;
        // rfind with position 0 matches only at the start, so format has to be the first member.
        EXPECT_EQ(good.out.rfind(std::string("{\n  \"format\": \"") + c.format + "\"", 0), 0u) << good.out;
        EXPECT_EQ(bad.out.rfind(std::string("{\n  \"format\": \"") + c.format + "\"", 0), 0u) << bad.out;
        const auto keys = keysAt(good.out, c.indent);
        EXPECT_EQ(keysAt(bad.out, c.indent), keys) << c.name << "\n" << good.out << bad.out;
        // Two reports that both lack the error key would pass the comparison above, so its
        // presence is checked separately.
        EXPECT_NE(std::find(keys.begin(), keys.end(), "error"), keys.end()) << c.name;
        EXPECT_TRUE(contains(good.out, "\"error\": null")) << c.name;
        // What an unreadable file did not say is null, not a word standing in.
        EXPECT_FALSE(contains(bad.out, "\"unknown\"")) << c.name << "\n" << bad.out;
        // The reason in the JSON is the one on standard error.
        const std::size_t reason = bad.out.find("\"error\": \"");
        ASSERT_NE(reason, std::string::npos) << c.name << bad.out;
        // 10 is the length of the searched text with its quotes, colon and space, so start is the
        // first character of the message.
        const std::size_t start = reason + 10;
        const std::string message = bad.out.substr(start, bad.out.find('"', start) - start);
        EXPECT_FALSE(message.empty()) << c.name;
        EXPECT_TRUE(contains(bad.err, message)) << c.name << "\n" << message << "\n" << bad.err;
    }
}

TEST_F(McfJson, NonFinitePointsAreCountedAndLeftOutOfTheBounds)
{
    meshcache::CacheFrame frame = twoQuads();
    // Each spoiled point has one bad coordinate. Neither may stretch the expected bounds, and info
    // still exits 0: such values are reported, not treated as an error.
    frame.points[1].x = std::numeric_limits<double>::infinity();
    frame.points[4].z = std::nan("");
    writeFrame("a.mcf", frame);
    const RunResult text = mcf({"info", path("a.mcf")});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_TRUE(contains(text.out, "bounding box   (0, 0, 0) to (2, 1, 0)")) << text.out;
    EXPECT_TRUE(contains(text.out, "non-finite     2 points")) << text.out;
    const RunResult json = mcf({"info", "--json", path("a.mcf")});
    EXPECT_TRUE(contains(json.out, "\"min\": [0, 0, 0]")) << json.out;
    EXPECT_TRUE(contains(json.out, "\"max\": [2, 1, 0]")) << json.out;
    EXPECT_TRUE(contains(json.out, "\"nonFinitePoints\": 2")) << json.out;
}

}  // namespace
}  // namespace mcftest
