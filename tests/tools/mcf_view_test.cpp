// The pure parts of `mcf view`: which frames a page holds, base64, and the
// server's reading of requests and paths. The page and the server end to end
// are tested in a browser (tests/view).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "testsupport/temp_folder.h"
#include "view/view_data.h"
#include "view/view_plan.h"
#include "view/view_server.h"

namespace mcf {
namespace {

using Frames = std::vector<std::int32_t>;

// A kept frame lies on the grid that starts at minFrame and advances by step times every, or is
// maxFrame, which stays even off the grid. With step 2 and every 2 the page step is 4: the grid
// gives 1, 5, 9 and the end adds 10.
TEST(ViewPlan, KeepsTheFramesTheRuleReads)
{
    const Frames everyFrame = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // For a limit of 4, thinning by 2 would still keep 6 frames (1, 3, 5, 7, 9, 10), so 3 is the
    // first that fits. Missing counts wanted frames that are not on disk: step 4 wants 1, 5, 9,
    // 10, so {1, 9} lacks two.
    const struct {
        const char* name;
        Frames onDisk;
        std::int32_t step, every, maxFrames;
        Frames kept;
        std::int32_t pageStep;
        std::int64_t missing;
    } cases[] = {
        {"every frame", everyFrame, 1, 0, 0, everyFrame, 1, 0},
        {"a step keeps the grid and the end", everyFrame, 4, 0, 0, {1, 5, 9, 10}, 4, 0},
        {"--every thins the grid", everyFrame, 1, 3, 0, {1, 4, 7, 10}, 3, 0},
        {"--every on a stepped cache", {1, 3, 5, 7, 9, 10}, 2, 2, 0, {1, 5, 9, 10}, 4, 0},
        {"--max-frames picks the first thinning that fits", everyFrame, 1, 0, 4, {1, 4, 7, 10}, 3, 0},
        {"--max-frames that already fits", everyFrame, 1, 0, 10, everyFrame, 1, 0},
        {"missing frames are counted", {1, 2, 4, 10}, 1, 0, 0, {1, 2, 4, 10}, 1, 6},
        {"missing grid frames", {1, 9}, 4, 0, 0, {1, 9}, 4, 2},
    };
    for (const auto& c : cases) {
        ViewPlanRequest request;
        request.onDisk = c.onDisk;
        request.minFrame = 1;
        request.maxFrame = 10;
        request.step = c.step;
        request.every = c.every;
        request.maxFrames = c.maxFrames;
        ViewPlan plan;
        std::string error;
        ASSERT_TRUE(planView(request, plan, error)) << c.name << ": " << error;
        EXPECT_EQ(plan.frames, c.kept) << c.name;
        EXPECT_EQ(plan.step, c.pageStep) << c.name;
        EXPECT_EQ(plan.missing, c.missing) << c.name;
    }
}

TEST(ViewPlan, RefusesWhatCannotBeMet)
{
    ViewPlanRequest request;
    request.onDisk = {1, 2, 3};
    request.minFrame = 1;
    request.maxFrame = 3;
    request.maxFrames = 1;
    ViewPlan plan;
    std::string error;
    EXPECT_FALSE(planView(request, plan, error));
    EXPECT_NE(error.find("at least 2"), std::string::npos) << error;
    // Lifting the limit leaves the step as the cause of refusal: 2^20 times 2^12 is 2^32, past the
    // int32 range.
    request.maxFrames = 0;
    request.step = 1 << 20;
    request.every = 1 << 12;
    EXPECT_FALSE(planView(request, plan, error));
}

TEST(ViewData, Base64AndPercentEncoding)
{
    // Lengths 1, 2 and 3 cover both paddings and none. The explicit length keeps the zero byte
    // inside the last string, whose bits regroup as 63, 48, 2, 0: '/', 'w', 'C', 'A'.
    const struct {
        std::string bytes, encoded;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {std::string("\xff\x00\x80", 3), "/wCA"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()), c.encoded);
    }
    EXPECT_EQ(percentEncode("wave.-3.mcf"), "wave.-3.mcf");
    // The slash is encoded too, so a name stays one path segment, and a two-byte UTF-8 letter
    // becomes two escapes.
    EXPECT_EQ(percentEncode("a b/c%\xc3\xa9"), "a%20b%2Fc%25%C3%A9");
}

TEST(ViewServer, ParsesRequests)
{
    HttpRequest request;
    std::string error;
    // The header name matches in any letter case, spaces around its value are dropped, and the
    // last header needs no line end.
    ASSERT_TRUE(parseHttpRequest("GET /files/a.mcf HTTP/1.1\r\nhOsT:  127.0.0.1:80 \r\nAccept: */*", request, error));
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/files/a.mcf");
    EXPECT_EQ(request.host, "127.0.0.1:80");
    // Bare LF line ends, as some clients send them.
    ASSERT_TRUE(parseHttpRequest("GET / HTTP/1.0\nHost: localhost:1\nAccept: */*", request, error));
    EXPECT_EQ(request.target, "/");
    EXPECT_EQ(request.host, "localhost:1");
    // In order: nothing at all, no version, a fourth word, a protocol other than HTTP, a header
    // line without a colon.
    for (const char* bad : {"", "GET /", "GET / HTTP/1.1 extra", "GET / FTP/1", "GET / HTTP/1.1\r\nno colon"}) {
        EXPECT_FALSE(parseHttpRequest(bad, request, error)) << bad;
    }
}

// What a client sends may hold anything a terminal acts on.
TEST(ViewServer, PrintsRequestTargetsEscaped)
{
    EXPECT_EQ(escapedForPrinting("/files/a.1.mcf?x=1"), "/files/a.1.mcf?x=1");
    EXPECT_EQ(escapedForPrinting("/\x1b]0;owned\x07\x1b[2J"), "/\\x1b]0;owned\\x07\\x1b[2J");
    // The backslash is escaped as well, so a literal "\x1b" in a target cannot be mistaken for an
    // escaped ESC byte.
    EXPECT_EQ(escapedForPrinting("a\\b\r\n\x7f\xc3\xa9"), "a\\x5cb\\x0d\\x0a\\x7f\\xc3\\xa9");
}

// Only the frame files the page reads, and only inside the folder: not
// the folder's other files, hidden ones, sub-folders, or what a listed
// name has become a link to.
TEST(ViewServer, ServesOnlyTheSequencesFrameFiles)
{
    testsupport::TempFolder temp("mcf_view_");
    const std::string folder = temp.path() + "/seq";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((folder + "/sub").c_str(), 0755), 0);
    // A folder under a frame's name, to show that being listed is not enough.
    ASSERT_EQ(::mkdir((folder + "/a.3.mcf").c_str(), 0755), 0);
    for (const std::string& name : {folder + "/a.1.mcf", folder + "/sub/b.mcf", temp.path() + "/secret",
                                    folder + "/.env", folder + "/notes.txt", folder + "/b.1.mcf"}) {
        std::FILE* file = std::fopen(name.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    // A relative link resolves from the folder that holds it, so this one leads to the file beside
    // seq, outside the served folder.
    ASSERT_EQ(::symlink("../secret", (folder + "/out").c_str()), 0);
    ASSERT_EQ(::symlink("a.1.mcf", (folder + "/in").c_str()), 0);
    ASSERT_EQ(::symlink(temp.path().c_str(), (folder + "/up").c_str()), 0);
    ASSERT_EQ(::symlink("../secret", (folder + "/a.2.mcf").c_str()), 0);
    // The names the resolver may serve. a.4.mcf is never created, while b.1.mcf, out and up exist
    // but are left off.
    const std::set<std::string> frames = {"a.1.mcf", "a.2.mcf", "a.3.mcf", "a.4.mcf", "in"};

    // 400 answers a broken percent escape or an encoded zero byte, 403 a path of a refused form or
    // a listed link that leads outside, and 404 a name that is not listed or is no regular file.
    // The %2e%2e and %2F cases hold only if the form is checked after decoding.
    const struct {
        const char* path;
        int status;
    } cases[] = {
        {"a.1.mcf", 200},
        {"a%2E1.mcf", 200},
        {"in", 200},  // a listed name linking inside the folder
        {"sub/b.mcf", 404},
        {".env", 404},
        {"notes.txt", 404},
        {"b.1.mcf", 404},
        {"a.2.mcf", 403},  // listed, but a link out of the folder
        {"a.3.mcf", 404},  // listed, but a folder
        {"a.4.mcf", 404},  // listed, but gone
        {"../secret", 403},
        {"%2e%2e/secret", 403},
        {"sub/../a.1.mcf", 403},
        {"./a.1.mcf", 403},
        {"sub//b.mcf", 403},
        {"/etc/passwd", 403},
        {"%2Fetc%2Fpasswd", 403},
        {"sub\\b.mcf", 403},
        {"out", 404},
        {"up/secret", 404},
        {"sub", 404},
        {"nothing", 404},
        {"", 403},
        {"a.1.mcf%00", 400},
        {"a%2", 400},
        {"a%zz", 400},
    };
    for (const auto& c : cases) {
        const ResolvedFile resolved = resolveInFolder(folder, frames, c.path);
        EXPECT_EQ(resolved.status, c.status) << c.path << ": " << resolved.reason;
    }
}

}  // namespace
}  // namespace mcf
