/*
 * Reads and writes whole files for tests, in binary mode so that line ends stay as they are on
 * Windows too. readFile and both writeFile overloads record a test failure when a file cannot be
 * opened or created; readText just returns empty text. The queries use the std::error_code
 * overloads and answer false or an empty list on an error.
 */
#include "testsupport/file_contents.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

namespace testsupport {

Bytes readFile(const std::string& path)
{
    Bytes bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return bytes;
    }
    unsigned char block[4096];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        bytes.insert(bytes.end(), block, block + got);
    }
    std::fclose(file);
    return bytes;
}

std::string readText(const std::string& path)
{
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return text;
    }
    char block[4096];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        text.append(block, got);
    }
    std::fclose(file);
    return text;
}

namespace {

void writeBlock(const std::string& path, const void* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << "cannot create " << path;
    // An empty vector may hand over a null pointer, so fwrite is skipped; the file is still
    // created, empty.
    const std::size_t written = size == 0 ? 0 : std::fwrite(data, 1, size, file);
    // Closed before the checks, because a failing ASSERT returns at once. The close also flushes,
    // so a full disk may show only here.
    const int closed = std::fclose(file);
    ASSERT_EQ(written, size) << "cannot write " << path;
    ASSERT_EQ(closed, 0) << "cannot close " << path;
}

}  // namespace

void writeFile(const std::string& path, const Bytes& bytes)
{
    writeBlock(path, bytes.data(), bytes.size());
}

void writeFile(const std::string& path, const std::string& text)
{
    writeBlock(path, text.data(), text.size());
}

bool fileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool pathExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // For a folder that cannot be opened the iterator equals the end and the loop does not run.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
