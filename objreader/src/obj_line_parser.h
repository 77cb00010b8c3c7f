// The per-line rules of the OBJ reader, fed one line at a time by whoever
// splits the input into lines (a memory block or a stream read in blocks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "meshcache/cache_frame.h"
#include "frame_column.h"
#include "number_scan.h"
#include "objreader/obj_reader.h"

namespace objreader::detail {

enum class IndexKind {
    Vertex,
    Uv,
    Normal
};

// Most v lines, vt lines and corners: ids are 32-bit.
constexpr std::size_t kMaxCount = 2147483647u;

// Longest line, and longest statement continued over lines, that is read:
// longer ones are refused before they take memory without bound.
constexpr std::size_t kMaxLineBytes = std::size_t{64} << 20;

// A piece of a text read on its own (on a thread of its own), not knowing
// the lines before it: its relative indices count from the piece's first
// v and vt lines, and are listed to be moved once the lines before the
// piece are counted; its positive indices are checked against the whole
// file's counts only then.
struct PieceIndices {
    std::vector<std::size_t> relativeVertexCorners;  // positions in the piece's vertex ids
    std::vector<std::size_t> relativeUvCorners;      // positions in the piece's UV ids
};

class ObjLineParser {
public:
    // With `piece` given, reads a piece as said above.
    ObjLineParser(meshcache::CacheFrame& frame, ObjObjects* objects, PieceIndices* piece = nullptr);

    // Before the first text, when the size of the whole text is known: the
    // frame's arrays are first reserved for it.
    void expectText(std::size_t bytes);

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

    // Records a warning against a line (the first ObjResult::kWarningsKept
    // are kept, the rest counted).
    void warnAt(std::size_t line, const std::string& reason);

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
    void countLine()
    {
        if (line_ != SIZE_MAX) {
            ++line_;
        }
    }
    // The statements of the common forms from `line` on, up to `safeEnd`
    // (just after a '\n'): returns where the first that is none of them
    // starts, or `safeEnd`.
    const char* takeCommonStatements(const char* line, const char* safeEnd, const char* readable);
    // The statement at `line` when it has one of the common forms, read
    // whole with its line end (the text holds a '\n' after it); returns
    // where the next one starts, or nullptr, having changed nothing, for
    // any other form, which takeStatement then reads.
    const char* takeCommonStatement(const char* line, const char* readable);
    const char* takePlainPoint(const char* line, const char* p, const char* readable);
    const char* takePlainTextureCoordinate(const char* line, const char* p, const char* readable);
    const char* takePlainFace(const char* line, const char* p, const char* readable);
    // UV ids lag behind the vertex ids while corners have none: the -1s
    // are filled in when a corner has one, or at the end.
    void pushUvId(std::int32_t uvId)
    {
        uvIds_.fillTo(connects_.size() - 1, -1);
        uvIds_.push(uvId);
    }
    // Past the line end of a statement whose words from `p` on are not read
    // (nullptr, for the general reading, when it is no plain line).
    static const char* skipPlainLine(const char* line, const char* p, const char* readable);
    // Any statement, read line by line (comments off, continued lines
    // joined) into one clean statement. Returns where the next one starts,
    // `begin` when it may go on past a non-final `end`, or nullptr on error.
    const char* takeStatement(const char* begin, const char* end, bool final);
    // A statement of one line without marks, [begin, end).
    bool takeCleanStatement(const char* begin, const char* end, const char* readable, bool hashesInWords);
    bool tooLong(const char* lineBegin, const char* lineEnd, const char* statementBegin, std::size_t line);
    // Warns when line `line`, [begin, end) without its comment, which a '\'
    // joins to the line before, starts a statement of its own.
    void warnIfJoinsStatement(const char* begin, const char* end, std::size_t line);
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

    ObjObjects* objects_;
    PieceIndices* piece_;
    // Closed (cut to what was read) when the parser goes, before the frame is used.
    FrameColumn<meshcache::CachePoint> points_;
    FrameColumn<float> uValues_;
    FrameColumn<float> vValues_;
    FrameColumn<std::int32_t> counts_;
    FrameColumn<std::int32_t> connects_;
    FrameColumn<std::int32_t> uvIds_;
    NumberScanner numbers_;
    ObjResult result_;
    std::size_t line_ = 0;                  // lines taken
    std::size_t statementLine_ = 0;         // the first line of the statement being read
    std::vector<char> joined_;              // a marked statement, made clean
    std::vector<ObjWarning> joinWarnings_;  // of the statement being joined, kept once it is whole
    std::vector<ForwardReference> forwardVertices_;
    std::vector<ForwardReference> forwardUvs_;
};

}  // namespace objreader::detail
