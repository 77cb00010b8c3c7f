// `mcf view --serve`: the view page and the sequence's files over HTTP on
// the loopback address only. The page fetches each frame's file as the
// slider asks for it, so a sequence of any length plays without a giant page.
#pragma once

#include <cstdint>
#include <string>

namespace mcf {

// The parts of a request the server looks at.
struct HttpRequest {
    std::string method;
    std::string target;  // as sent: "/files/ripple.12.mcf"
    std::string host;    // the Host header, "" when absent
};

// Parses the request line and headers (everything before the blank line).
// False with a reason on anything malformed.
bool parseHttpRequest(const std::string& head, HttpRequest& request, std::string& error);

// Decodes %XX escapes; false on a broken escape or an encoded NUL.
bool percentDecode(const std::string& text, std::string& decoded);

struct ResolvedFile {
    int status = 0;      // 200, or the HTTP status of the refusal (400, 403, 404)
    std::string path;    // the file to send, when 200
    std::string reason;  // why not, otherwise
};

// Maps a path relative to `folder` (percent-encoded, as in a request) to a
// regular file inside it. Refused: "..", ".", empty segments, absolute
// paths, backslashes, and anything that resolves (through symbolic links)
// to outside the folder.
ResolvedFile resolveInFolder(const std::string& folder, const std::string& encodedRelative);

struct ServeOptions {
    std::string folder;       // the sequence's folder; only files under it are served
    std::string page;         // the page sent for "/"
    std::uint16_t port = 0;   // 0: any free port
    std::string description;  // what is served, for the first line printed
};

// Serves until SIGINT or SIGTERM. Prints the address to stdout first
// ("... at http://127.0.0.1:PORT/"). Returns an exit code.
int serveView(const ServeOptions& options);

}  // namespace mcf
