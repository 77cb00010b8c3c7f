/*
 * Turns OBJ text into a CacheFrame, one line at a time. The reading loop matches point and texture
 * coordinate lines itself and passes lines starting with "f " to a helper that appends a corner
 * count and zero-based ids; other lines are dropped. The frame's vectors are emptied first because
 * every later step only appends.
 */
#include "literal_obj_reader.h"

#include <cstdlib>
#include <cstring>

namespace objbench {

namespace {

void readFaceLine(const char* line, meshcache::CacheFrame& frame)
{
    std::int32_t blanks = 0;
    for (const char* c = line; *c != '\0'; ++c) {
        blanks += *c == ' ' ? 1 : 0;
    }
    frame.polygonCounts.push_back(blanks);

    char token[32];
    std::size_t tokenLength = 0;
    bool first = true;
    bool vertexNext = true;
    const std::size_t length = std::strlen(line);
    // Starts at the blank after "f" and runs up to and including the terminator, which ends the
    // last token. "f 1/1 2/2 3/3" gives count 3, vertex ids 0, 1, 2 and UV ids 0, 1, 2.
    for (std::size_t i = 1; i <= length; ++i) {
        const char c = line[i];
        if (c != ' ' && c != '/' && c != '\0') {
            if (tokenLength < sizeof token - 1) {
                token[tokenLength++] = c;  // a longer token is cut
            }
            continue;
        }
        token[tokenLength] = '\0';
        tokenLength = 0;
        const int value = std::atoi(token);
        if (first) {
            first = false;  // the empty token ended by the blank after "f"
            continue;
        }
        (vertexNext ? frame.polygonConnects : frame.uvIds).push_back(value - 1);
        vertexNext = !vertexNext;
    }
}

}  // namespace

void readObjLiterally(std::FILE* stream, meshcache::CacheFrame& frame)
{
    frame.polygonCounts.clear();
    frame.polygonConnects.clear();
    frame.uvIds.clear();
    frame.points.clear();
    frame.uValues.clear();
    frame.vValues.clear();
    char line[512];
    while (std::fgets(line, sizeof line, stream) != nullptr) {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        // A "vt" line fails here because %lg cannot convert the "t", so it reaches the next test.
        if (std::sscanf(line, "v %lg %lg %lg", &x, &y, &z) == 3) {
            meshcache::CachePoint point;
            point.x = x;
            point.y = y;
            point.z = z;
            frame.points.push_back(point);
        } else if (std::sscanf(line, "vt %lg %lg", &x, &y) == 2) {
            frame.uValues.push_back(static_cast<float>(x));
            frame.vValues.push_back(static_cast<float>(y));
        } else if (std::strncmp(line, "f ", 2) == 0) {
            readFaceLine(line, frame);
        }
    }
}

}  // namespace objbench
