/*
 * Writes the four header counts through writeKnown, so an unknown header still yields every key,
 * each with null.
 */
#include "cli/cache_json.h"

namespace mcf {

void writeHeaderCounts(JsonWriter& json, const meshcache::CacheHeader& header, bool known)
{
    writeKnown(json, "polygonCount", known, header.polygonCount);
    writeKnown(json, "vertexCount", known, header.vertexCount);
    writeKnown(json, "faceVertexCount", known, header.faceVertexCount);
    writeKnown(json, "uvCount", known, header.uvCount);
}

}  // namespace mcf
