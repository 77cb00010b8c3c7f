// The JSON members that more than one subcommand writes for a cache file,
// so `info` and `dump` name the header counts alike.
#pragma once

#include "cli/json_writer.h"
#include "meshcache/cache_frame.h"

namespace mcf {

// "polygonCount", "vertexCount", "faceVertexCount" and "uvCount" as members
// of the object being written; null each when the header is not `known`.
void writeHeaderCounts(JsonWriter& json, const meshcache::CacheHeader& header, bool known = true);

// The member `name`: `value` when `known`, null otherwise.
template <typename Value>
void writeKnown(JsonWriter& json, const char* name, bool known, const Value& value)
{
    json.key(name);
    if (known) {
        json.value(value);
    } else {
        json.null();
    }
}

// The member `name`: an array of `values` kept on one line.
template <typename Values>
void writeInlineArray(JsonWriter& json, const char* name, const Values& values)
{
    json.key(name);
    json.beginArray(true);
    for (const auto& v : values)
        json.value(v);
    json.endArray();
}

}  // namespace mcf
