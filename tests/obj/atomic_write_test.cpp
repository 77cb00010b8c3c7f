// The write-then-replace helper of the commands: a file appears whole or not
// at all, and an earlier file of that name survives a failed write.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/atomic_write.h"
#include "testsupport/file_contents.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// googletest builds a new fixture for each test, so each starts with its own empty folder. That
// lets the tests compare the complete list of entries and catch a leftover temporary file.
class AtomicWrite : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return folder_.path(name); }
    std::vector<std::string> folderEntries() const { return folder_.entries(); }
    static std::string contents(const std::string& file) { return testsupport::readText(file); }
    static void writePlain(const std::string& file, const std::string& text) { testsupport::writeFile(file, text); }

    testsupport::TempFolder folder_{"atomic_write_"};
};

// The text is captured by value because the argument is often a temporary that is gone before the
// body runs. A short write returns false, which the writer takes as a failed body.
std::function<bool(std::FILE*)> writing(const std::string& text) {
    return [text](std::FILE* stream) { return std::fwrite(text.data(), 1, text.size(), stream) == text.size(); };
}

TEST_F(AtomicWrite, WritesTheWholeFileAndLeavesNothingElse) {
    // Starts at an error on purpose, to show that success resets it to None.
    meshcache::AtomicWriteError error = meshcache::AtomicWriteError::CannotCreate;
    // The length is given because the text holds a zero byte, where a plain C string would end
    // after "a". The line ends would change if the stream were opened in text mode.
    const std::string binary("a\0b\r\nc\n", 7);  // untranslated bytes
    ASSERT_TRUE(meshcache::writeFileAtomically(path("out.mcf"), writing(binary), error));
    EXPECT_EQ(error, meshcache::AtomicWriteError::None);
    EXPECT_EQ(contents(path("out.mcf")), binary);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.mcf"});
}

// The new text is shorter than the old, so writing over the old file without cutting it would
// leave a tail behind.
TEST_F(AtomicWrite, ReplacesAnEarlierFile) {
    writePlain(path("out.mcf"), "an older and longer content");
    meshcache::AtomicWriteError error = meshcache::AtomicWriteError::None;
    ASSERT_TRUE(meshcache::writeFileAtomically(path("out.mcf"), writing("new"), error));
    EXPECT_EQ(contents(path("out.mcf")), "new");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.mcf"});
}

TEST_F(AtomicWrite, AFailedBodyKeepsTheEarlierFile) {
    writePlain(path("out.mcf"), "earlier");
    meshcache::AtomicWriteError error = meshcache::AtomicWriteError::None;
    // Bytes have already gone to the stream when the body gives up, and none of them may reach
    // out.mcf.
    const auto halfThenFail = [](std::FILE* stream) {
        std::fputs("half", stream);
        return false;
    };
    EXPECT_FALSE(meshcache::writeFileAtomically(path("out.mcf"), halfThenFail, error));
    EXPECT_EQ(error, meshcache::AtomicWriteError::WriteFailed);
    EXPECT_EQ(contents(path("out.mcf")), "earlier");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.mcf"});
}

TEST_F(AtomicWrite, AFailedBodyLeavesNoFileWhereThereWasNone) {
    meshcache::AtomicWriteError error = meshcache::AtomicWriteError::None;
    EXPECT_FALSE(meshcache::writeFileAtomically(
        path("out.mcf"), [](std::FILE*) { return false; }, error));
    EXPECT_EQ(error, meshcache::AtomicWriteError::WriteFailed);
    // Neither an empty out.mcf nor a temporary file may remain.
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(AtomicWrite, AMissingFolderCannotBeWrittenTo) {
    meshcache::AtomicWriteError error = meshcache::AtomicWriteError::None;
    bool bodyRan = false;
    // The single = is meant: it sets the flag and returns true, so a body that did run would also
    // report success.
    const auto body = [&bodyRan](std::FILE*) { return bodyRan = true; };
    EXPECT_FALSE(meshcache::writeFileAtomically(path("missing/out.mcf"), body, error));
    EXPECT_EQ(error, meshcache::AtomicWriteError::CannotCreate);
    // The stream is opened before the body is called, so a failed open means the body never runs.
    EXPECT_FALSE(bodyRan);
    // The missing folder is not created on the way.
    EXPECT_TRUE(folderEntries().empty());
}

// The parent folder can be written to here, unlike in the test above, so the failure counts as
// WriteFailed and not as CannotCreate. The folder in the way must survive, with nothing left
// beside it.
TEST_F(AtomicWrite, AFolderInTheWayIsAWriteFailure) {
    fs::create_directory(path("out.mcf"));
    meshcache::AtomicWriteError error = meshcache::AtomicWriteError::None;
    EXPECT_FALSE(meshcache::writeFileAtomically(path("out.mcf"), writing("bytes"), error));
    EXPECT_EQ(error, meshcache::AtomicWriteError::WriteFailed);
    EXPECT_TRUE(fs::is_directory(path("out.mcf")));
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.mcf"});
}

}  // namespace
