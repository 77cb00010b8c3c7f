// Whole files read and written in one call, and what a folder holds.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<unsigned char>;

// The whole file; empty (and a test failure) when it cannot be read.
Bytes readFile(const std::string& path);
// The whole file as text; empty, without a failure, when there is none (for
// files a program may or may not have written).
std::string readText(const std::string& path);

// Writes the whole file, a test failure when it cannot.
void writeFile(const std::string& path, const Bytes& bytes);
void writeFile(const std::string& path, const std::string& text);

// A regular file is there.
bool fileExists(const std::string& path);
// Anything is there: file, folder or other.
bool pathExists(const std::string& path);

// Names in a folder, sorted; none when it cannot be listed.
std::vector<std::string> folderEntries(const std::string& folder);

}  // namespace testsupport
