/*
 * Writes a header's four counts as key and value pairs; the caller must already have an object
 * open.
 */
#include "cache_json.h"

namespace mcf {

void writeHeaderCounts(JsonWriter& json, const meshcache::CacheHeader& header) {
    json.key("polygonCount");
    json.value(header.polygonCount);
    json.key("vertexCount");
    json.value(header.vertexCount);
    json.key("faceVertexCount");
    json.value(header.faceVertexCount);
    json.key("uvCount");
    json.value(header.uvCount);
}

}  // namespace mcf
