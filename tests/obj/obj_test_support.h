// Helpers shared by the OBJ reader tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meshcache/cache_frame.h"
#include "objreader/obj_reader.h"

namespace objtest {

struct Read {
    objreader::ObjResult result;
    meshcache::CacheFrame frame;
};

// Reads `text` from memory, and again with a comment after it, checking that
// both give the same result.
Read readText(const std::string& text);

// A folder of its own under the test temporary folder, made on first use.
std::string testFolder();

// Writes `text` to a new file in the test folder and returns its path.
std::string writeFile(const std::string& name, const std::string& text);

std::uint64_t bitsOf(double value);

// The same warnings, counted alike, and the same counts of what was left out.
bool sameSummary(const objreader::ObjResult& a, const objreader::ObjResult& b);

// Equal arrays, numbers compared bit for bit.
bool sameFrame(const meshcache::CacheFrame& a, const meshcache::CacheFrame& b);

// Names the instances of a table test after their case's `name`.
struct CaseName {
    template <class Param>
    std::string operator()(const Param& param) const
    {
        return param.param.name;
    }
};

}  // namespace objtest
