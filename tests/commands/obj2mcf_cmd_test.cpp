// obj2mcf run as a user runs it, through the headless host's MEL: the file
// it writes, byte for byte, and the one message line and status of each
// outcome.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include "mel/interpreter.h"
#include "obj2mcf_cmd.h"
#include "openmaya/message_log.h"
#include "openmaya/plugin_command_table.h"
#include "openmaya/plugin_object.h"
#include "openmaya/session.h"
#include "testsupport/file_contents.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Little-endian bytes of a mesh cache file, spelled out field by field.
class Bytes {
public:
    // Emits the low byte first, so 3 becomes 03 00 00 00. The shifts work on an unsigned copy,
    // which keeps them well defined for negative values.
    Bytes& i32(std::int32_t value)
    {
        std::uint32_t bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i, bits >>= 8) {
            bytes_ += static_cast<char>(bits & 0xFFu);
        }
        return *this;
    }
    // Copies the bit pattern, not the number, then emits it low byte first: 1.0 becomes six zero
    // bytes, then F0 3F.
    Bytes& f64(double value)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i, bits >>= 8) {
            bytes_ += static_cast<char>(bits & 0xFFu);
        }
        return *this;
    }
    const std::string& str() const { return bytes_; }

private:
    std::string bytes_;
};

// The command is registered once for the suite, while each test gets a new folder and an empty
// log. The expect helpers check the whole log, so they need it cleared before the command they
// judge.
class Obj2Mcf : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static const MStatus registered = [] {
            // Static, so the owner of the command outlives every test; the host keeps only a weak
            // reference to it.
            static const auto plugin = std::make_shared<host::PluginObject>();
            plugin->name = "obj2mcf_test";
            return host::registerPluginCommand(plugin, "obj2mcf", Obj2McfCmd::creator, Obj2McfCmd::newSyntax);
        }();
        ASSERT_EQ(registered.statusCode(), MStatus::kSuccess);
    }

    void SetUp() override
    {
        // The API version in the prefix keeps the folders of builds against different versions
        // apart.
        folder_ = testsupport::makeTempFolder("obj2mcf_" + std::to_string(MAYA_API_VERSION) + "_");
        // A failed assertion inside a helper returns from that helper only, so this check is what
        // stops SetUp.
        ASSERT_FALSE(HasFailure());
        host::messageLog().clear();
    }

    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

    std::string path(const std::string& name) const { return folder_ + "/" + name; }

    static void writeFile(const std::string& file, const std::string& text) { testsupport::writeFile(file, text); }
    static std::string readFile(const std::string& file) { return testsupport::readText(file); }
    std::vector<std::string> folderEntries() const { return testsupport::folderEntries(folder_); }

    // Runs the MEL command; true when it succeeded.
    static bool mel(const std::string& text) { return host::interpreter().run(text); }

    // The one message the command showed.
    static void expectOnlyMessage(host::MessageKind kind, const std::string& text)
    {
        const std::vector<host::Message>& entries = host::messageLog().entries();
        // Must be an ASSERT: entries[0] below can't be read from an empty log.
        ASSERT_EQ(entries.size(), 1u) << (entries.empty() ? std::string("no message") : entries.back().text);
        EXPECT_EQ(entries[0].kind, kind);
        EXPECT_EQ(entries[0].text, text);
    }

    // The fixed error line, then a warning naming `file` and why.
    static void expectErrorWithReason(const std::string& error, const std::string& file)
    {
        const std::vector<host::Message>& entries = host::messageLog().entries();
        ASSERT_EQ(entries.size(), 2u) << (entries.empty() ? std::string("no message") : entries.back().text);
        EXPECT_EQ(entries[0].kind, host::MessageKind::Error);
        EXPECT_EQ(entries[0].text, error);
        EXPECT_EQ(entries[1].kind, host::MessageKind::Warning);
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(entries[1].text.rfind(file + ": ", 0), 0u) << entries[1].text;
        // The 2 is the colon and space after the file name; anything longer means a reason
        // follows.
        EXPECT_GT(entries[1].text.size(), file.size() + 2) << "no reason given";
    }

    std::string convert(const std::string& input, const std::string& output) const
    {
        return "obj2mcf -i \"" + input + "\" -o \"" + output + "\";";
    }

    std::string folder_;
};

TEST_F(Obj2Mcf, WritesTheFrameOfAnObjFile)
{
    writeFile(path("tri.obj"), "# one triangle\nv 0 0 0\nv 1 0 0\nv 0 1 0.5\nvt 0 0\nvt 1 0\nvt 0.1 1\nvn 0 0 1\n"
                               "f 1/1/1 2/2/1 3/3/1\n");
    ASSERT_TRUE(mel(convert(path("tri.obj"), path("tri.mcf"))));
    expectOnlyMessage(host::MessageKind::Info, "obj2mcf writes " + path("tri.mcf"));
    Bytes expected;
    expected.i32(1).i32(3).i32(3).i32(3);                // P V F U
    expected.i32(3);                                     // the triangle
    expected.i32(0).i32(0).i32(1).i32(1).i32(2).i32(2);  // vertex and UV ids
    expected.f64(0).f64(0).f64(0).f64(1).f64(0).f64(0).f64(0).f64(1).f64(0.5);
    // UVs pass through single precision, so the expected value is the float nearest 0.1 widened to
    // double, not the double 0.1. The other numbers here are exact in both types.
    expected.f64(0).f64(0).f64(1).f64(0).f64(static_cast<double>(0.1f)).f64(1);
    EXPECT_EQ(readFile(path("tri.mcf")), expected.str());
    // 16 bytes of header, 4 for the one polygon count, 24 for three pairs of ids, 72 for three
    // points and 48 for three UVs make 164. The normals take no space.
    EXPECT_EQ(readFile(path("tri.mcf")).size(), 164u);
}

TEST_F(Obj2Mcf, AnEmptyObjGivesAHeaderOfZeros)
{
    writeFile(path("empty.obj"), "# nothing\n");
    ASSERT_TRUE(mel(convert(path("empty.obj"), path("empty.mcf"))));
    // Four zero counts of 4 bytes each, with no data after them.
    EXPECT_EQ(readFile(path("empty.mcf")), std::string(16, '\0'));
}

TEST_F(Obj2Mcf, ReplacesAnEarlierOutputAndLeavesNoTemporaryFile)
{
    writeFile(path("in.obj"), "v 1 2 3\n");
    // Longer than the 40 bytes of the new cache, so a file overwritten in place without being cut
    // would show a tail of x.
    writeFile(path("out.mcf"), std::string(500, 'x'));
    ASSERT_TRUE(mel(convert(path("in.obj"), path("out.mcf"))));
    EXPECT_EQ(readFile(path("out.mcf")), Bytes().i32(0).i32(1).i32(0).i32(0).f64(1).f64(2).f64(3).str());
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"in.obj", "out.mcf"}));
}

TEST_F(Obj2Mcf, AMissingFlagIsShownAndStillSucceeds)
{
    writeFile(path("in.obj"), "v 1 2 3\n");
    // No flags, input only, output only: each case gives the same error line, yet the command
    // returns success.
    for (const std::string& command : {std::string("obj2mcf;"), "obj2mcf -i \"" + path("in.obj") + "\";",
                                       "obj2mcf -output \"" + path("out.mcf") + "\";"}) {
        host::messageLog().clear();
        EXPECT_TRUE(mel(command)) << command;
        expectOnlyMessage(host::MessageKind::Error,
                          "No .obj or .mcf file specified to translate! Example: obj2mcf -i filename.obj -o "
                          "filename.mcf");
    }
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"in.obj"});
}

TEST_F(Obj2Mcf, LongFlagNamesWork)
{
    writeFile(path("in.obj"), "v 1 2 3\n");
    ASSERT_TRUE(mel("obj2mcf -input \"" + path("in.obj") + "\" -output \"" + path("out.mcf") + "\";"));
    // The header plus one point of three doubles.
    EXPECT_EQ(readFile(path("out.mcf")).size(), 16u + 24u);
}

TEST_F(Obj2Mcf, AMissingInputFails)
{
    EXPECT_FALSE(mel(convert(path("none.obj"), path("out.mcf"))));
    expectErrorWithReason("Failed to open file " + path("none.obj"), path("none.obj"));
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(Obj2Mcf, ABadObjNamesItsLineAndWritesNothing)
{
    writeFile(path("bad.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 0\n");
    writeFile(path("out.mcf"), "earlier");
    EXPECT_FALSE(mel(convert(path("bad.obj"), path("out.mcf"))));
    // OBJ indices count from 1, or backwards from -1, so 0 names no vertex. The message counts
    // lines from 1, and the face is on the fourth.
    expectOnlyMessage(host::MessageKind::Error, "obj2mcf: " + path("bad.obj") + " line 4: vertex index 0");
    // The earlier output survives because a failed read must not disturb it.
    EXPECT_EQ(readFile(path("out.mcf")), "earlier");
}

// What converts but perhaps not as its writer meant is said, line by line.
TEST_F(Obj2Mcf, ShowsTheReadersWarnings)
{
    writeFile(path("warned.obj"), "v 0 0 0\nv 1 0 0\ng left\\\nv 0 1 0\nv 0 1 0\nf 1/1 2/2 3/3\n");
    ASSERT_TRUE(mel(convert(path("warned.obj"), path("warned.mcf"))));
    const std::vector<host::Message>& entries = host::messageLog().entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].kind, host::MessageKind::Warning);
    EXPECT_EQ(entries[0].text, "obj2mcf: " + path("warned.obj") +
                                   " line 3: the '\\' at the end of this line joins line 4, a v statement, to it");
    EXPECT_EQ(entries[1].text, "obj2mcf: " + path("warned.obj") +
                                   " line 6: UV index 1 names no vt line (the file has none): the faces are read "
                                   "without UVs");
    EXPECT_EQ(entries[2].kind, host::MessageKind::Info);
    // One polygon, three vertices, three corners and no UVs; only the 16 header bytes are
    // compared.
    EXPECT_EQ(readFile(path("warned.mcf")).substr(0, 16), Bytes().i32(1).i32(3).i32(3).i32(0).str());
}

TEST_F(Obj2Mcf, APictureGivenByMistakeIsRefused)
{
    // A PNG signature holds a CRLF and a ^Z, which a text-mode read on
    // Windows would turn and stop at, leaving an empty OBJ behind.
    writeFile(path("picture.obj"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    EXPECT_FALSE(mel(convert(path("picture.obj"), path("out.mcf"))));
    expectOnlyMessage(host::MessageKind::Error, "obj2mcf: " + path("picture.obj") + " line 3: not an OBJ text file");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"picture.obj"});
}

// The null device takes the cache and stays the device, whatever the
// system calls it.
TEST_F(Obj2Mcf, WritesIntoTheNullDevice)
{
    writeFile(path("in.obj"), "v 1 2 3\n");
#ifdef _WIN32
    const std::string nullDevice = "NUL";
#else
    const std::string nullDevice = "/dev/null";
#endif
    ASSERT_TRUE(mel(convert(path("in.obj"), nullDevice)));
    expectOnlyMessage(host::MessageKind::Info, "obj2mcf writes " + nullDevice);
    // Shows that neither a file named after the device nor a temporary one was left beside the
    // input.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"in.obj"});
}

// An output that cannot be opened for writing fails with the open message,
// after the input was read, and leaves everything as it was. An output that
// is the input, by whatever name, would replace the OBJ with its own cache.
TEST_F(Obj2Mcf, AnOutputThatCannotBeOpenedFailsAndTouchesNothing)
{
    // make prepares what stands at the output path before the command runs; null means nothing is
    // needed beyond in.obj.
    struct Case {
        const char* name;
        const char* output;
        void (*make)(const std::string& folder);
    };
    // The last cases reach the input under other names, so comparing path text would not catch
    // them. The symbolic link's target is relative and resolves against the folder that holds the
    // link.
    const Case cases[] = {
        {"a folder that does not exist", "missing/out.mcf", nullptr},
        {"a folder in the way", "out", [](const std::string& folder) { fs::create_directory(folder + "/out"); }},
        {"the input itself", "in.obj", nullptr},
        {"the input, spelt another way", "./in.obj", nullptr},
        {"a hard link to the input", "out",
         [](const std::string& folder) { fs::create_hard_link(folder + "/in.obj", folder + "/out"); }},
#ifndef _WIN32
        {"a symbolic link to the input", "out",
         [](const std::string& folder) { fs::create_symlink("in.obj", folder + "/out"); }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Swaps the folder and log by hand, so no case sees the links or folders of the one
        // before. folder_ changes here, so paths must be built after SetUp; the framework's own
        // TearDown removes the last folder.
        TearDown();
        SetUp();
        writeFile(path("in.obj"), "v 1 2 3\n");
        if (c.make != nullptr) {
            c.make(folder_);
        }
        // Taken after make, so a prepared folder or link counts as already there: the second case
        // expects in.obj and out. Equality afterwards also rules out a leftover temporary file.
        const std::vector<std::string> entriesBefore = folderEntries();
        EXPECT_FALSE(mel(convert(path("in.obj"), path(c.output))));
        // The message repeats the output as it was spelt, so ./in.obj keeps its dot.
        expectErrorWithReason("Failed to open file " + path(c.output), path(c.output));
        // Checks the content as well, since writing through a link would alter in.obj without
        // changing the list of entries.
        EXPECT_EQ(readFile(path("in.obj")), "v 1 2 3\n");
        EXPECT_EQ(folderEntries(), entriesBefore);
    }
}

}  // namespace
