// The per-line rules of the OBJ reader, fed one line at a time by whoever
// splits the input into lines (a memory block or a stream read in blocks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "meshcache/cache_frame.h"
#include "number_scan.h"
#include "objreader/obj_reader.h"

namespace objreader::detail {

enum class IndexKind { Vertex, Uv, Normal };

// Longest line, and longest statement continued over lines, that is read:
// longer ones are refused before they take memory without bound.
constexpr std::size_t kMaxLineBytes = std::size_t{64} << 20;

class ObjLineParser {
public:
    ObjLineParser(meshcache::CacheFrame& frame, ObjObjects* objects);

    // The statements of [begin, end). Memory from `begin` up to `readable`
    // (at or after `end`) is the caller's and may be loaded in whole words;
    // nothing past `end` is taken as text. With `final` false more text
    // follows `end`: a statement that may go on past it is left for the next
    // call, which must start with it, and `rest` says where it starts.
    // Returns false at the first error; the parser then takes no more text.
    bool parseText(const char* begin, const char* end, const char* readable, bool final, const char*& rest);

    // After the last line: checks what could only be checked once the whole
    // file was seen (indices that refer forward). Returns false on error.
    bool finish();

    // Records a failure against a line. Only the first failure is kept.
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

    bool parseTextUnguarded(const char* begin, const char* end, const char* readable, bool final, const char*& rest);
    void countLine();
    // A statement of one line without marks, [begin, end).
    bool takeStatement(const char* begin, const char* end, const char* readable, bool hashesInWords);
    // The statement at `begin` whose first line holds a mark other than its
    // end: read line by line into one clean statement. Returns where the
    // next one starts, `begin` when it may go on past a non-final `end`, or
    // nullptr on error.
    const char* takeMarkedStatement(const char* begin, const char* end, bool final);
    bool tooLong(const char* lineBegin, const char* lineEnd, const char* statementBegin, std::size_t line);
    template <bool kMsvcSpellings>
    void parseVertex(const char* p, const char* end, const char* readable);
    template <bool kMsvcSpellings>
    void parseTextureCoordinate(const char* p, const char* end, const char* readable);
    template <bool kMsvcSpellings>
    const char* scanNumber(const char* p, const char* end, const char* readable, double& value);
    void takeObjectName(const char* p, const char* end);
    bool parseFace(const char* p, const char* end, const char* readable);
    // Any corner, with every check; advances `p` past it. False on error.
    bool parseCorner(const char*& p, const char* end, std::int32_t& vertexId, std::int32_t& uvId);

    static bool scanIndex(const char*& p, const char* end, IndexToken& token);
    // Turns an index into a 0-based id, or records the error and returns false.
    bool resolveIndex(const IndexToken& token, IndexKind kind, std::int32_t& id);
    void fail(ObjError error, const std::string& reason);  // against the current statement
    bool failCorner(const char* begin, const char* lineEnd);
    bool failIndex(const IndexToken& token, IndexKind kind, const std::string& what);

    meshcache::CacheFrame& frame_;
    ObjObjects* objects_;
    NumberScanner numbers_;
    ObjResult result_;
    std::size_t line_ = 0;           // lines taken
    std::size_t statementLine_ = 0;  // the first line of the statement being read
    std::vector<char> joined_;       // a marked statement, made clean
    std::vector<ForwardReference> forwardVertices_;
    std::vector<ForwardReference> forwardUvs_;
};

}  // namespace objreader::detail
