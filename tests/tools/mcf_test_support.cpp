/*
 * Builds byte strings and small meshes as test input, runs the mcf executable through the shell
 * and returns its exit code and captured output. SetUp has to succeed first, because path(), and
 * with it the file helpers, hangs off the folder it stores in dir_. A test can then write input
 * there, run mcf and check both the RunResult and the files left in the folder. TearDown deletes
 * the folder unless the test failed.
 */
#include "mcf_test_support.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "testsupport/file_contents.h"
#include "testsupport/frame_files.h"
#include "testsupport/temp_folder.h"

namespace mcftest {

// Shifting the unsigned bits gives the low byte first whatever the host's byte order: 258 appends
// 02 01 00 00.
Bytes& Bytes::i32(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        data_.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    return *this;
}

Bytes& Bytes::f32(float value)
{
    std::uint32_t bits = 0;
    // Copying the bits keeps the float's encoding, where a cast would convert the number: 1.0f
    // appends 00 00 80 3f.
    std::memcpy(&bits, &value, sizeof bits);
    return i32(static_cast<std::int32_t>(bits));
}

Bytes& Bytes::f64(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        data_.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    return *this;
}

// Appends the characters alone, with no length or terminator.
Bytes& Bytes::text(const std::string& value)
{
    data_.insert(data_.end(), value.begin(), value.end());
    return *this;
}

void McfTest::SetUp()
{
    dir_ = testsupport::makeTempFolder("mcf_");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // folder.
    ASSERT_FALSE(HasFailure());
}

void McfTest::TearDown()
{
    // With an error_code, a failed removal is not thrown out of TearDown.
    std::error_code ignored;
    if (!HasFailure())
        std::filesystem::remove_all(dir_, ignored);
}

namespace {

// Inside single quotes the shell expands nothing, so only a quote needs care: it's becomes
// 'it'\''s'. An empty word becomes '' and still counts as an argument.
std::string shellQuote(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace

RunResult McfTest::mcfWith(const Shell& shell, const std::vector<std::string>& words) const
{
    // Captured beside, not inside, the test folder, so listing() sees only
    // what mcf wrote.
    const std::string out = dir_ + ".stdout";
    const std::string err = dir_ + ".stderr";
    // The setup text stays unquoted so that it runs as commands, in the same shell as mcf, which
    // therefore inherits a limit set there.
    std::string command = shell.setup.empty() ? std::string() : shell.setup + "; ";
    command += shellQuote(MCF_EXECUTABLE);
    for (const std::string& word : words)
        command += " " + shellQuote(word);
    const std::string& outTarget = shell.stdoutPath.empty() ? out : shell.stdoutPath;
    command += " >" + shellQuote(outTarget) + " 2>" + shellQuote(err) + " </dev/null";
    const int status = std::system(command.c_str());
    RunResult result;
    // -1 marks a shell that did not exit normally, which no real exit code (0 to 255) can be
    // mistaken for.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = testsupport::readText(out);
    result.err = testsupport::readText(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return result;
}

void McfTest::writeFile(const std::string& name, const std::vector<unsigned char>& bytes) const
{
    testsupport::writeFile(path(name), bytes);
}

void McfTest::writeText(const std::string& name, const std::string& text) const
{
    testsupport::writeFile(path(name), text);
}

void McfTest::writeFrame(const std::string& name, const meshcache::CacheFrame& frame) const
{
    testsupport::writeFrame(path(name), frame);
}

std::vector<unsigned char> McfTest::readFile(const std::string& name) const
{
    const std::string text = testsupport::readText(path(name));
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::string McfTest::readText(const std::string& name) const
{
    return testsupport::readText(path(name));
}

bool McfTest::exists(const std::string& name) const
{
    return testsupport::pathExists(path(name));
}

std::vector<std::string> McfTest::listing() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
        names.push_back(std::filesystem::relative(entry.path(), dir_).generic_string());
    }
    // Directory iteration has no specified order, so sorting makes the list comparable with a
    // fixed one.
    std::sort(names.begin(), names.end());
    return names;
}

// Six points in two rows of three, numbered row by row, so the quads 0 1 4 3 and 1 2 5 4 share the
// edge 1-4. UVs are pushed in the same order as points, which lets uvIds repeat the point indices.
// A lift of 0.5 gives z values 0.5, 1.0 and 1.5 across the columns.
meshcache::CacheFrame twoQuads(double lift)
{
    meshcache::CacheFrame frame;
    frame.polygonCounts = {4, 4};
    frame.polygonConnects = {0, 1, 4, 3, 1, 2, 5, 4};
    frame.uvIds = {0, 1, 4, 3, 1, 2, 5, 4};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            frame.points.push_back({double(column), double(row), lift * (column + 1), 1.0});
            frame.uValues.push_back(0.5f * static_cast<float>(column));
            frame.vValues.push_back(static_cast<float>(row) + 0.1f);
        }
    }
    return frame;
}

}  // namespace mcftest
