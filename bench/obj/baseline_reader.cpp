#include "baseline_reader.h"

// Compiled with the baseline's headers first, its namespace renamed.
#include "objreader/obj_reader.h"

namespace objbench {

std::string readObjAtBaseline(std::FILE* stream, meshcache::CacheFrame& frame)
{
    const objreader::ObjResult result = objreader::readObj(stream, frame);
    return result.ok() ? std::string() : result.reason;
}

}  // namespace objbench
