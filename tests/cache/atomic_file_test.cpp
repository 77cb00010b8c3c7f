// The write-then-replace writer: a file appears whole or not at all, and an
// earlier file of that name survives a failed write.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "meshcache/atomic_file.h"
#include "testsupport/file_contents.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;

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

meshcache::FileContentWriter writing(const std::string& text) {
    return [text](std::FILE* stream, std::string&) {
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    };
}

TEST_F(AtomicWrite, WritesTheWholeFileAndLeavesNothingElse) {
    const std::string binary("a\0b\r\nc\n", 7);  // untranslated bytes
    ASSERT_TRUE(writeFileAtomically(path("out.mcf"), writing(binary)));
    EXPECT_EQ(contents(path("out.mcf")), binary);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.mcf"});
}

TEST_F(AtomicWrite, ReplacesAnEarlierFile) {
    writePlain(path("out.mcf"), "an older and longer content");
    ASSERT_TRUE(writeFileAtomically(path("out.mcf"), writing("new")));
    EXPECT_EQ(contents(path("out.mcf")), "new");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.mcf"});
}

TEST_F(AtomicWrite, AFailedBodyKeepsTheEarlierFile) {
    writePlain(path("out.mcf"), "earlier");
    const auto halfThenFail = [](std::FILE* stream, std::string& reason) {
        std::fputs("half", stream);
        reason = "the mesh ran out";
        return false;
    };
    const meshcache::FileWriteStatus status = writeFileAtomically(path("out.mcf"), halfThenFail);
    EXPECT_EQ(status.error, FileWriteError::BodyFailed);
    EXPECT_EQ(meshcache::describe(status), "the mesh ran out");
    EXPECT_EQ(contents(path("out.mcf")), "earlier");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.mcf"});
}

TEST_F(AtomicWrite, AFailedBodyLeavesNoFileWhereThereWasNone) {
    const auto fail = [](std::FILE*, std::string&) { return false; };
    EXPECT_EQ(writeFileAtomically(path("out.mcf"), fail).error, FileWriteError::BodyFailed);
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(AtomicWrite, AMissingFolderCannotBeWrittenTo) {
    bool bodyRan = false;
    const auto body = [&bodyRan](std::FILE*, std::string&) { return bodyRan = true; };
    const meshcache::FileWriteStatus status = writeFileAtomically(path("missing/out.mcf"), body);
    EXPECT_EQ(status.error, FileWriteError::CannotOpen);
    EXPECT_EQ(meshcache::describe(status), "cannot create the file: " + std::generic_category().message(ENOENT));
    EXPECT_FALSE(bodyRan);
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(AtomicWrite, AFolderInTheWayIsAWriteFailure) {
    fs::create_directory(path("out.mcf"));
    EXPECT_EQ(writeFileAtomically(path("out.mcf"), writing("bytes")).error, FileWriteError::ReplaceFailed);
    EXPECT_TRUE(fs::is_directory(path("out.mcf")));
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.mcf"});
}

}  // namespace
