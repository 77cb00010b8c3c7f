// The write-then-replace writer: a file appears whole or not at all, and an
// earlier file of that name survives a failed write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "meshcache/atomic_file.h"
#include "meshcache/device_names.h"
#include "testsupport/file_contents.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the atomic writer against real folders and compares names and bytes before, during and
// after a write. gtest builds a new fixture for each test, so a test has a folder object of its
// own and a listing shows what the test and the writer put there. The helpers forward to
// testsupport, and writing() makes the content callbacks that the writer calls with its open
// stream. The table test makes a further folder per case, because its cases start from different
// contents.
class AtomicWrite : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return folder_.path(name); }
    std::vector<std::string> folderEntries() const { return folder_.entries(); }
    static std::string contents(const std::string& file) { return testsupport::readText(file); }
    static void writePlain(const std::string& file, const std::string& text) { testsupport::writeFile(file, text); }

    testsupport::TempFolder folder_{"atomic_write_"};
};

using meshcache::FileWriteError;
using meshcache::writeFileAtomically;

// Makes a content callback that succeeds only if fwrite took the whole text. The lambda keeps its
// own copy: the case table below stores such callbacks and calls them after the temporary string
// passed here is gone.
meshcache::FileContentWriter writing(const std::string& text)
{
    return [text](std::FILE* stream, std::string&) {
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    };
}

TEST_F(AtomicWrite, WritesTheWholeFileAndLeavesNothingElse)
{
    // The explicit length keeps the bytes behind the embedded zero; built from the literal alone,
    // the string would end after "a". A stream in text mode would add a carriage return before
    // each line feed on Windows.
    const std::string binary("a\0b\r\nc\n", 7);  // untranslated bytes
    ASSERT_TRUE(writeFileAtomically(path("out.mcf"), writing(binary)));
    EXPECT_EQ(contents(path("out.mcf")), binary);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.mcf"});
}

TEST_F(AtomicWrite, ReplacesAnEarlierFile)
{
    // The earlier text is longer than the new one, so writing over it in place without truncation
    // would leave a tail behind "new".
    writePlain(path("out.mcf"), "an older and longer content");
    ASSERT_TRUE(writeFileAtomically(path("out.mcf"), writing("new")));
    EXPECT_EQ(contents(path("out.mcf")), "new");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.mcf"});
}

// Every failure leaves what was there before, and nothing else.
TEST_F(AtomicWrite, AFailedWriteLeavesWhatWasThere)
{
    enum class Before {
        Nothing,
        File,
        Folder
    };
    // `target` is taken relative to the case's own folder, while `before` always describes out.mcf
    // there, even if the target is another path.
    struct Case {
        const char* name;
        Before before;
        const char* target;
        meshcache::FileContentWriter write;
        FileWriteError expected;
        std::string message;
    };
    // Puts some bytes out before giving up, so an earlier file would show the damage if it were
    // written directly. The reason set here must come back unchanged as the message.
    const auto halfThenFail = [](std::FILE* stream, std::string& reason) {
        std::fputs("half", stream);
        reason = "the mesh ran out";
        return false;
    };
    // Gives no reason, for which the general text "write failed" is expected.
    const auto failSilently = [](std::FILE*, std::string&) { return false; };
    // The wording for ENOENT belongs to the C++ library, so it is asked for here and not spelled
    // out.
    const std::string missing = std::generic_category().message(ENOENT);
    const Case cases[] = {
        {"content writer gives up, over a file", Before::File, "out.mcf", halfThenFail, FileWriteError::BodyFailed,
         "the mesh ran out"},
        {"content writer gives up, nothing there", Before::Nothing, "out.mcf", failSilently, FileWriteError::BodyFailed,
         "write failed"},
        {"the folder is missing", Before::Nothing, "missing/out.mcf", writing("bytes"), FileWriteError::CannotOpen,
         "cannot open the file for writing: " + missing},
        {"a folder is in the way", Before::Folder, "out.mcf", writing("bytes"), FileWriteError::CannotOpen,
         "cannot open the file for writing: it is a folder"},
        {"an empty name", Before::Nothing, "", writing("bytes"), FileWriteError::CannotOpen,
         "cannot open the file for writing: " + missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder("atomic_write_");
        const std::string out = folder.path("out.mcf");
        if (c.before == Before::File)
            writePlain(out, "earlier");
        if (c.before == Before::Folder)
            fs::create_directory(out);
        // Taken after the set-up, so one comparison later covers both a lost earlier entry and a
        // temporary file left behind.
        const std::vector<std::string> entriesBefore = folder.entries();

        // The empty target goes round folder.path, so that the writer really receives an empty
        // name.
        const std::string target = *c.target != '\0' ? folder.path(c.target) : std::string();
        const meshcache::FileWriteStatus status = writeFileAtomically(target, c.write);
        EXPECT_EQ(status.error, c.expected);
        EXPECT_EQ(meshcache::describe(status), c.message);
        EXPECT_EQ(folder.entries(), entriesBefore);
        // The listing holds names only; an emptied or half-written out.mcf would pass it, hence
        // the look at the content.
        if (c.before == Before::File) {
            EXPECT_EQ(contents(out), "earlier");
        }
        if (c.before == Before::Folder) {
            EXPECT_TRUE(fs::is_directory(out));
        }
    }
}

// Seen from inside the write: one hidden file beside the target, named by
// the pattern the tools look for leftovers by, with the check character
// that tells it from a name a person chose alike, short enough to be made
// beside a base name of any legal length.
TEST_F(AtomicWrite, TheTemporaryFileIsHiddenShortAndRandomlyNamed)
{
    std::vector<std::string> bases = {"out.mcf", "ripple.0001.mcf"};
#ifndef _WIN32
    bases.push_back(std::string(240, 'n') + ".mcf");  // 244 bytes, 11 short of the limit
#endif
    std::vector<std::string> seen;
    for (const std::string& base : bases) {
        SCOPED_TRACE(base.size());
        for (int run = 0; run < 2; ++run) {
            std::vector<std::string> during;
            const auto look = [&](std::FILE*, std::string&) {
                during = folderEntries();
                return true;
            };
            ASSERT_TRUE(writeFileAtomically(path(base), look));
            ASSERT_EQ(during.size(), 1u);
            const std::string& temporary = during[0];
            const std::string stem = "." + base.substr(0, 200) + ".tmp";
            EXPECT_EQ(temporary.size(), stem.size() + 6);
            EXPECT_EQ(temporary.compare(0, stem.size(), stem), 0) << temporary;
            for (std::size_t i = stem.size(); i < temporary.size(); ++i) {
                EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(temporary[i]))) << temporary;
            }
            // Known again as the writer's own, and not with another ending.
            EXPECT_TRUE(meshcache::isWriterTemporaryName(temporary)) << temporary;
            std::string otherEnding = temporary;
            otherEnding.back() = otherEnding.back() == 'A' ? 'B' : 'A';
            EXPECT_FALSE(meshcache::isWriterTemporaryName(otherEnding)) << otherEnding;
            seen.push_back(temporary.substr(stem.size()));
            EXPECT_EQ(folderEntries(), std::vector<std::string>{base});
            fs::remove(path(base));
        }
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "random endings repeat";
}

// The rule by which Windows takes a name for one of its devices, checked
// as it stands on every system.
TEST(ReservedDeviceName, TheLastPartBeforeAnyDotLessTrailingBlanksDecides)
{
    const std::pair<const char*, const char*> cases[] = {
        {"aux", "AUX"},
        {"AUX", "AUX"},
        {"aux.1.mcf", "AUX"},
        {"data/aux.1.mcf", "AUX"},
        {"C:\\out\\Com1", "COM1"},
        {"C:lpt9.obj", "LPT9"},
        {"aux ", "AUX"},
        {"nul .mcf", "NUL"},
        {"con.", "CON"},
        {"prn...", "PRN"},
        {"conout$", "CONOUT$"},
        {"NUL", "NUL"},
        // Files, not devices:
        {"com0", ""},
        {"com10", ""},
        {"lpt", ""},
        {"auxiliary.mcf", ""},
        {"aux_1.mcf", ""},
        {" aux", ""},
        {"aux/shot.1.mcf", ""},
        {"shot.aux", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(meshcache::reservedDeviceName(c.first), c.second) << "'" << c.first << "'";
    }
}

#ifdef _WIN32
// The null device, asked for by its own name, is written in place; every
// other name of a device would swallow the bytes with success: refused,
// nothing made.
TEST_F(AtomicWrite, OnlyTheNullDeviceItselfIsWrittenAsADevice)
{
    for (const std::string& name : {std::string("NUL"), std::string("nul")}) {
        SCOPED_TRACE(name);
        const meshcache::FileWriteStatus status = writeFileAtomically(name, writing("bytes"));
        EXPECT_TRUE(status) << meshcache::describe(status);
    }
    for (const std::string& name :
         {path("nul.mcf"), path("aux.1.mcf"), path("com1"), path("aux "), std::string("con")}) {
        SCOPED_TRACE(name);
        const meshcache::FileWriteStatus status = writeFileAtomically(name, writing("bytes"));
        EXPECT_EQ(status.error, FileWriteError::CannotOpen);
        EXPECT_NE(meshcache::describe(status).find("Windows device"), std::string::npos) << meshcache::describe(status);
    }
    EXPECT_TRUE(folderEntries().empty());
}

// A read-only file is refused as opening it would be, though its folder
// would take a new file.
TEST_F(AtomicWrite, AReadOnlyFileIsRefused)
{
    writePlain(path("out.mcf"), "earlier");
    fs::permissions(path("out.mcf"), fs::perms::owner_read);
    const meshcache::FileWriteStatus status = writeFileAtomically(path("out.mcf"), writing("bytes"));
    // Write access comes back before the checks. Windows does not delete a read-only file, so one
    // left that way would stand in the way of clearing the folder.
    fs::permissions(path("out.mcf"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(status.error, FileWriteError::CannotOpen) << meshcache::describe(status);
    EXPECT_EQ(contents(path("out.mcf")), "earlier");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.mcf"});
}
#endif

}  // namespace
