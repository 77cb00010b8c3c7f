// The per-line rules of the OBJ reader, fed one line at a time by whoever
// splits the input into lines (a memory block or a stream read in blocks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "meshcache/cache_frame.h"
#include "number_scan.h"
#include "baseline_obj_reader.h"

namespace objbaseline::detail {

enum class IndexKind {
    Vertex,
    Uv,
    Normal
};

class ObjLineParser {
public:
    explicit ObjLineParser(meshcache::CacheFrame& frame);

    // Every '\n'-terminated line of [begin, end), setting `rest` to where
    // the unterminated remainder starts. Memory from `begin` up to
    // `readable` (at or after `end`) is the caller's and may be loaded in
    // whole words; nothing past `end` is taken as text. Returns false at the
    // first error; the parser then takes no more lines.
    bool parseLines(const char* begin, const char* end, const char* readable, const char*& rest);

    // One line without its '\n' (a '\r' before it is still there), as the
    // last of a file that does not end in a newline.
    bool parseLine(const char* begin, const char* end, const char* readable);

    // After the last line: checks what could only be checked once the whole
    // file was seen (indices that refer forward). Returns false on error.
    bool finish();

    // Records a failure that is not about the text itself (a read error,
    // memory) against a line. Only the first failure is kept.
    void failAt(std::size_t line, ObjError error, const std::string& reason);

    // Lines taken so far; the next line is linesRead() + 1.
    std::size_t linesRead() const { return line_; }

    const ObjResult& result() const { return result_; }

private:
    // A positive index beyond the lines read so far when its face was read,
    // and greater than any such index before it. The first one that the
    // whole file cannot back is the first bad reference in line order.
    struct ForwardReference {
        std::size_t line;
        std::uint32_t index;
    };

    // One parsed index of a corner, before it is resolved.
    struct IndexToken {
        const char* begin = nullptr;
        const char* end = nullptr;
        bool negative = false;
        bool tooLarge = false;  // magnitude above INT32_MAX
        std::uint32_t magnitude = 0;
    };

    bool takeLine(const char* begin, const char* end, const char* readable);
    void parseVertex(const char* p, const char* end, const char* readable);
    void parseTextureCoordinate(const char* p, const char* end, const char* readable);
    bool parseFace(const char* p, const char* end, const char* readable);
    // Any corner, with every check; advances `p` past it. False on error.
    bool parseCorner(const char*& p, const char* end, std::int32_t& vertexId, std::int32_t& uvId);

    static bool scanIndex(const char*& p, const char* end, IndexToken& token);
    // Turns an index into a 0-based id, or records the error and returns false.
    bool resolveIndex(const IndexToken& token, IndexKind kind, std::int32_t& id);
    void fail(ObjError error, const std::string& reason);  // against the current line
    bool failCorner(const char* begin, const char* lineEnd);
    bool failIndex(const IndexToken& token, IndexKind kind, const std::string& what);

    meshcache::CacheFrame& frame_;
    NumberScanner numbers_;
    ObjResult result_;
    std::size_t line_ = 0;
    std::vector<ForwardReference> forwardVertices_;
    std::vector<ForwardReference> forwardUvs_;
};

}  // namespace objbaseline::detail
