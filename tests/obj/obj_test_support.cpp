#include "obj_test_support.h"

#include "reader_test_settings.h"

#include "testsupport/file_contents.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace objtest {

namespace {

// From a heap block of exactly the text's size, so that a sanitizer sees any
// read past its end (a std::string usually has spare capacity there).
objreader::ObjResult readExactly(const std::string& text, meshcache::CacheFrame& frame)
{
    const std::unique_ptr<char[]> exact(new char[text.size() + (text.empty() ? 1 : 0)]);
    std::memcpy(exact.get(), text.data(), text.size());
    return objreader::readObj(std::string_view(exact.get(), text.size()), frame);
}

// Two reads of one text that must come to the same, `how` saying what the
// second did otherwise.
void expectSameRead(const Read& expected, const Read& other, const std::string& how, const std::string& text)
{
    EXPECT_EQ(other.result.error, expected.result.error) << how << ", text: " << text;
    EXPECT_EQ(other.result.line, expected.result.line) << how << ", text: " << text;
    EXPECT_EQ(other.result.reason, expected.result.reason) << how << ", text: " << text;
    if (expected.result.ok()) {
        EXPECT_TRUE(sameFrame(other.frame, expected.frame)) << how << ", text: " << text;
        EXPECT_TRUE(sameSummary(other.result, expected.result)) << how << ", text: " << text;
    }
}

}  // namespace

Read readText(const std::string& text)
{
    Read read;
    read.result = readExactly(text, read.frame);
    // The reader takes a faster path where more text follows a line than at
    // the very end: a comment after the text must not change anything.
    Read padded;
    const std::string withComment = text + "\n# " + std::string(100, '-') + "\n";
    padded.result = readExactly(withComment, padded.frame);
    expectSameRead(read, padded, "a comment after it", text);
    // The common forms have a fast path of their own; the general reading
    // knows every rule, and both must come to the same.
    Read general;
    objreader::detail::readerTestSettings().generalReadingOnly = true;
    general.result = readExactly(withComment, general.frame);
    objreader::detail::readerTestSettings().generalReadingOnly = false;
    expectSameRead(padded, general, "the general reading alone", text);
    return read;
}

std::string testFolder()
{
    static const std::string folder = testsupport::makeTempFolder("obj_reader_test_");
    return folder;
}

std::string writeFile(const std::string& name, const std::string& text)
{
    const std::string path = testFolder() + "/" + name;
    testsupport::writeFile(path, text);
    return path;
}

std::uint64_t bitsOf(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool sameSummary(const objreader::ObjResult& a, const objreader::ObjResult& b)
{
    if (a.warnings.size() != b.warnings.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.warnings.size(); ++i) {
        if (a.warnings[i].line != b.warnings[i].line || a.warnings[i].reason != b.warnings[i].reason) {
            return false;
        }
    }
    return a.warningsNotKept == b.warningsNotKept && a.lineStatements == b.lineStatements &&
           a.pointStatements == b.pointStatements && a.unusedPoints == b.unusedPoints;
}

bool sameFrame(const meshcache::CacheFrame& a, const meshcache::CacheFrame& b)
{
    if (a.points.size() != b.points.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        const meshcache::CachePoint& p = a.points[i];
        const meshcache::CachePoint& q = b.points[i];
        if (bitsOf(p.x) != bitsOf(q.x) || bitsOf(p.y) != bitsOf(q.y) || bitsOf(p.z) != bitsOf(q.z) ||
            bitsOf(p.w) != bitsOf(q.w)) {
            return false;
        }
    }
    const auto sameFloats = [](const std::vector<float>& x, const std::vector<float>& y) {
        return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0);
    };
    return a.polygonCounts == b.polygonCounts && a.polygonConnects == b.polygonConnects && a.uvIds == b.uvIds &&
           sameFloats(a.uValues, b.uValues) && sameFloats(a.vValues, b.vValues);
}

}  // namespace objtest
