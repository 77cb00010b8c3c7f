// `mcf view --serve`: the view page and the frame files it reads over HTTP
// on the loopback address only, and nothing else of the folder. The page
// fetches each frame's file as the slider asks for it, so a sequence of any
// length plays without a giant page. Files are streamed, never held whole;
// each request has an overall deadline for its headers and each send a
// timeout, and a connection still sending its headers gives way to a new
// one when all places are taken, so slow clients lock nobody out; nothing a
// request does ends the server.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace mcf {

// The parts of a request the server looks at.
struct HttpRequest {
    std::string method;
    std::string target;  // as sent: "/files/ripple.12.mcf"
    std::string host;    // the Host header, "" when absent
};

// Parses the request line and headers (everything before the blank line),
// whose lines end in CRLF or a bare LF. False with a reason on anything
// malformed.
bool parseHttpRequest(const std::string& head, HttpRequest& request, std::string& error);

// Decodes %XX escapes; false on a broken escape or an encoded NUL.
bool percentDecode(const std::string& text, std::string& decoded);

struct ResolvedFile {
    int status = 0;      // 200, or the HTTP status of the refusal (400, 403, 404)
    std::string path;    // the file to send, when 200
    std::string reason;  // why not, otherwise
};

// Maps a path relative to `folder` (percent-encoded, as in a request) to
// one of the regular files `names` (bare names in the folder), and to
// nothing else. Refused: "..", ".", empty segments, absolute paths and
// backslashes (403), any name not among `names` (404), and a listed name
// that resolves (through symbolic links) to outside the folder (403).
ResolvedFile resolveInFolder(const std::string& folder, const std::set<std::string>& names,
                             const std::string& encodedRelative);

// `text` with every byte a terminal could act on (controls, DEL, bytes
// above 0x7f) and the backslash written as \xHH: a request target as it
// may be printed.
std::string escapedForPrinting(const std::string& text);

struct ServeOptions {
    std::string folder;           // the sequence's folder
    std::set<std::string> files;  // the frame files the page reads, bare names: all that is served besides it
    std::string page;             // the page sent for "/"
    std::uint16_t port = 0;       // 0: any free port
    std::string description;      // what is served, for the first line printed
};

// Serves until SIGINT or SIGTERM. Prints the address to stdout first
// ("... at http://127.0.0.1:PORT/"). Returns an exit code.
int serveView(const ServeOptions& options);

}  // namespace mcf
