// The write-then-replace helper of the commands: a file appears whole or not
// at all, and an earlier file of that name survives a failed write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/atomic_write.h"

namespace {

namespace fs = std::filesystem;

class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        for (;;) {
            folder_ = fs::path(::testing::TempDir()) / ("atomic_write_" + std::to_string(random()));
            std::error_code error;
            if (fs::create_directory(folder_, error)) {
                break;
            }
            ASSERT_FALSE(error) << folder_.string() << ": " << error.message();
        }
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void writePlain(const std::string& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }

    fs::path folder_;
};

std::function<bool(std::FILE*)> writing(const std::string& text) {
    return [text](std::FILE* stream) { return std::fwrite(text.data(), 1, text.size(), stream) == text.size(); };
}

TEST_F(AtomicWrite, WritesTheWholeFileAndLeavesNothingElse) {
    meshcache::AtomicWriteError error = meshcache::AtomicWriteError::CannotCreate;
    const std::string binary("a\0b\r\nc\n", 7);  // untranslated bytes
    ASSERT_TRUE(meshcache::writeFileAtomically(path("out.mcf"), writing(binary), error));
    EXPECT_EQ(error, meshcache::AtomicWriteError::None);
    EXPECT_EQ(contents(path("out.mcf")), binary);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.mcf"});
}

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
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(AtomicWrite, AMissingFolderCannotBeWrittenTo) {
    meshcache::AtomicWriteError error = meshcache::AtomicWriteError::None;
    bool bodyRan = false;
    const auto body = [&bodyRan](std::FILE*) { return bodyRan = true; };
    EXPECT_FALSE(meshcache::writeFileAtomically(path("missing/out.mcf"), body, error));
    EXPECT_EQ(error, meshcache::AtomicWriteError::CannotCreate);
    EXPECT_FALSE(bodyRan);
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(AtomicWrite, AFolderInTheWayIsAWriteFailure) {
    fs::create_directory(path("out.mcf"));
    meshcache::AtomicWriteError error = meshcache::AtomicWriteError::None;
    EXPECT_FALSE(meshcache::writeFileAtomically(path("out.mcf"), writing("bytes"), error));
    EXPECT_EQ(error, meshcache::AtomicWriteError::WriteFailed);
    EXPECT_TRUE(fs::is_directory(path("out.mcf")));
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.mcf"});
}

}  // namespace
