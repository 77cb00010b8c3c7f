/*
 * Answers GET and HEAD requests on the loopback address with one page and a fixed set of files.
 * serveView accepts connections on its own thread and gives each admitted socket to a detached
 * thread, which reads the headers, checks the request, sends one answer and closes. The threads
 * share one Server, whose map of open sockets is guarded by a mutex: admit enters a socket before
 * its thread starts and release removes it at the end. A signal only sets a flag; serveView then
 * wakes the threads and waits for the map to empty before the Server goes away.
 */
#include "view/view_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "cli/diagnostics.h"
#include "cli/args.h"

namespace mcf {

namespace {

// Changes only A to Z, whatever the locale, which is enough to compare header names.
std::string lowered(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string trimmed(const std::string& text)
{
    // Once one character other than a blank is found, the search from the end must find one too,
    // so the length below cannot wrap.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The real path of an existing file or folder, or "" when there is none.
std::string realPathOf(const std::string& path)
{
    // Given a null buffer, realpath allocates the result itself, so it has to be freed here once
    // copied.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return std::string();
    std::string out(resolved);
    std::free(resolved);
    return out;
}

}  // namespace

bool parseHttpRequest(const std::string& head, HttpRequest& request, std::string& error)
{
    request = HttpRequest{};
    std::vector<std::string> lines;
    std::size_t at = 0;
    // The <= makes even an empty head yield one line, so lines.front() below is valid. A head
    // ending in a line feed yields a last empty line, which the header loop skips.
    while (at <= head.size()) {
        std::size_t end = head.find('\n', at);
        if (end == std::string::npos)
            end = head.size();
        std::string line = head.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    const std::string& first = lines.front();
    const std::size_t space1 = first.find(' ');
    // A missing first space is passed on as npos, because npos + 1 would wrap to 0 and search from
    // the start. The line must hold exactly two spaces: "GET /files/a.mcf HTTP/1.1" has them at 3
    // and 16, so the target is the 12 characters from 4.
    const std::size_t space2 = space1 == std::string::npos ? space1 : first.find(' ', space1 + 1);
    if (space2 == std::string::npos || first.find(' ', space2 + 1) != std::string::npos) {
        error = "malformed request line";
        return false;
    }
    request.method = first.substr(0, space1);
    request.target = first.substr(space1 + 1, space2 - space1 - 1);
    const std::string version = first.substr(space2 + 1);
    if (request.method.empty() || request.target.empty() || version.compare(0, 5, "HTTP/") != 0) {
        error = "malformed request line";
        return false;
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        const std::size_t colon = lines[i].find(':');
        if (colon == std::string::npos || colon == 0) {
            error = "malformed header line";
            return false;
        }
        if (lowered(lines[i].substr(0, colon)) == "host")
            request.host = trimmed(lines[i].substr(colon + 1));
    }
    return true;
}

// Decodes in a single pass, so "%252e" becomes "%2e" and not a dot. On failure `decoded` may hold
// the part before the broken escape, so callers must not use it.
bool percentDecode(const std::string& text, std::string& decoded)
{
    decoded.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Two characters must follow the percent sign: "%4" fails here, while "%2F" goes on to
        // give 2 * 16 + 15 = 47, a slash.
        if (i + 2 >= text.size())
            return false;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        // An encoded NUL is refused because the path is later passed as a C string, which would
        // end at that byte.
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return false;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

std::string escapedForPrinting(const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        // Where char is signed, a byte above 0x7f would be negative and give a bad index into
        // kHex. A line feed, byte 10, is written as \x0a.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f || c == '\\') {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// Decoding comes first so that the checks see what the file system would see: "%2e%2e" is tested
// as "..". The name must then be in the list before the disk is touched at all.
ResolvedFile resolveInFolder(const std::string& folder, const std::set<std::string>& names,
                             const std::string& encodedRelative)
{
    ResolvedFile result;
    std::string relative;
    if (!percentDecode(encodedRelative, relative))
        return ResolvedFile{400, "", "a broken %-escape"};
    if (relative.empty() || relative.front() == '/')
        return ResolvedFile{403, "", "not a path inside the folder"};
    if (relative.find('\\') != std::string::npos)
        return ResolvedFile{403, "", "a backslash in the path"};
    std::size_t at = 0;
    // The <= also visits the empty segment after a trailing slash, so "a/" is refused rather than
    // read as "a".
    while (at <= relative.size()) {
        std::size_t end = relative.find('/', at);
        if (end == std::string::npos)
            end = relative.size();
        const std::string segment = relative.substr(at, end - at);
        if (segment.empty() || segment == "." || segment == "..") {
            return ResolvedFile{403, "", "'" + segment + "' segments are not served"};
        }
        at = end + 1;
    }
    if (names.count(relative) == 0)
        return ResolvedFile{404, "", "not a frame file of the sequence"};
    const std::string root = realPathOf(folder);
    if (root.empty())
        return ResolvedFile{404, "", "the folder is gone"};
    // Symbolic links may point anywhere: the resolved path decides.
    const std::string target = realPathOf(root + "/" + relative);
    if (target.empty())
        return ResolvedFile{404, "", "no such file"};
    // The closing slash keeps a folder /data/seq from matching /data/seq2/x. The root folder
    // already ends in one, and adding another would match nothing.
    const std::string inside = root == "/" ? root : root + "/";
    if (target.compare(0, inside.size(), inside) != 0)
        return ResolvedFile{403, "", "outside the sequence's folder"};
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return ResolvedFile{404, "", "not a file"};
    result.status = 200;
    // The resolved path is handed on, not the requested one, so the caller opens the file that was
    // checked here.
    result.path = target;
    return result;
}

namespace {

// This type can be written from a signal handler while ordinary code reads it; the accept loop
// polls it.
volatile std::sig_atomic_t gStop = 0;

extern "C" void onStopSignal(int)
{
    gStop = 1;
}

const char* statusText(int status)
{
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
    }
    return "Error";
}

// send may take only part of the data, so this loops until all is gone. MSG_NOSIGNAL turns a
// client that has hung up into an error return; without it SIGPIPE could end the whole process. A
// send that runs into the socket's timeout also returns false.
bool sendAll(int socket, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Each connection carries one request, hence "Connection: close". The length lets the client tell
// a complete body from one cut short.
std::string responseHead(int status, const char* type, std::uint64_t length)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + statusText(status) + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(length) +
           "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n";
}

// An answer to HEAD has the same head as for GET, including the body's length, but no body.
void respond(int socket, int status, const char* type, const std::string& body, bool withBody)
{
    const std::string head = responseHead(status, type, body.size());
    if (sendAll(socket, head.data(), head.size()) && withBody)
        sendAll(socket, body.data(), body.size());
}

// How long a client may take over its request's headers, all of them, and
// over taking any one block of an answer.
constexpr int kHeaderDeadlineMs = 10000;
constexpr int kSendTimeoutSeconds = 10;
// Connections answered at once; past it, one still sending its headers
// makes room, and past twice it, a newcomer is turned away.
constexpr std::size_t kConnections = 64;

// Where the blank line that ends the headers starts, CRLF or bare LF.
std::size_t headersEnd(const std::string& head, std::size_t& endLength)
{
    // The whole head is searched on each call, so an ending split across two reads is still found.
    // For "GET / HTTP/1.1" followed by CRLF CRLF, the line feed at 15 matches and 16 is returned;
    // the caller then keeps 15 characters, and the parser drops the carriage return left at the
    // end.
    for (std::size_t at = head.find('\n'); at != std::string::npos; at = head.find('\n', at + 1)) {
        if (at + 1 < head.size() && head[at + 1] == '\n') {
            endLength = 2;
            return at + 1;
        }
        if (at + 2 < head.size() && head[at + 1] == '\r' && head[at + 2] == '\n') {
            endLength = 3;
            return at + 1;
        }
    }
    return std::string::npos;
}

// Lives on serveView's stack and is used by every connection thread. `options` and `port` do not
// change after construction, so only `open` needs the mutex.
struct Server {
    Server(const ServeOptions& serveOptions, std::uint16_t boundPort) : options(serveOptions), port(boundPort) {}

    const ServeOptions& options;
    std::uint16_t port;
    std::mutex mutex;
    struct Connection {
        // Time of admission, by which admit finds the connection that has been sending its headers
        // longest.
        std::chrono::steady_clock::time_point since;
        bool readingHeaders = true;
    };
    std::map<int, Connection> open;  // sockets being answered

    std::size_t openCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return open.size();
    }
    // Room for one more; when every place is taken, the connection that
    // has been sending its headers longest is cut to make it.
    bool admit(int socket)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A connection that is cut stays in the map until its own thread releases it, so the count
        // can pass 64: the newcomer is then the 65th. At 128 newcomers are refused, as they are
        // from 64 on when no connection is still reading headers.
        if (open.size() >= kConnections) {
            auto slowest = open.end();
            for (auto it = open.begin(); it != open.end(); ++it) {
                if (it->second.readingHeaders && (slowest == open.end() || it->second.since < slowest->second.since))
                    slowest = it;
            }
            // The chosen socket is shut down, not closed: its thread is still using the
            // descriptor, and a closed number could be given to the next connection. The shutdown
            // wakes that thread, which then releases the socket itself.
            if (slowest == open.end() || open.size() >= 2 * kConnections)
                return false;
            ::shutdown(slowest->first, SHUT_RDWR);
            slowest->second.readingHeaders = false;  // cut once
        }
        open[socket] = Connection{std::chrono::steady_clock::now(), true};
        return true;
    }
    void headersRead(int socket)
    {
        // From here on admit no longer picks this connection to make room.
        std::lock_guard<std::mutex> lock(mutex);
        open[socket].readingHeaders = false;
    }
    void release(int socket)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The entry goes before the descriptor is closed, both under the lock. Otherwise the
        // system could reuse the number for a new connection, and this erase would remove that
        // connection's entry.
        open.erase(socket);
        ::close(socket);
    }
    // Wakes every connection thread still waiting on its client.
    void shutDownAll()
    {
        // Entries stay in the map; each thread removes its own through release, which is what
        // serveView waits for.
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& connection : open)
            ::shutdown(connection.first, SHUT_RDWR);
    }

    bool hostAllowed(const std::string& host) const
    {
        // Pages from other sites reach 127.0.0.1 through names they control;
        // only our own names for it are answered.
        const std::string suffix = ":" + std::to_string(port);
        // The port is part of the match: when serving on 8080, "localhost:8080" passes and plain
        // "localhost" does not. An absent Host is an empty string and fails.
        return host == "127.0.0.1" + suffix || host == "localhost" + suffix;
    }

    void refuse(int socket, int status, const std::string& target, const std::string& reason, bool withBody)
    {
        // The target comes from the client and is escaped before it reaches the terminal. The
        // reason is printed as it is, since callers pass only fixed texts, at most with an empty,
        // "." or ".." segment quoted in them.
        std::fprintf(stderr, "mcf view: %d %s: %s\n", status, escapedForPrinting(target).c_str(), reason.c_str());
        respond(socket, status, "text/plain; charset=utf-8", reason + "\n", withBody);
    }

    // The headers, within one deadline for all of them however slowly they
    // come; false when the client is gone, too slow, or sends too much.
    bool readHeaders(int socket, std::string& head)
    {
        // Set once, before the loop: each wait below gets only the time left, so sending one byte
        // at a time does not extend it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHeaderDeadlineMs);
        char buffer[4096];
        std::size_t endLength = 0;
        std::size_t end = std::string::npos;
        while ((end = headersEnd(head, endLength)) == std::string::npos) {
            // Tested before each read of up to 4096 bytes, so the head never grows past 16384 +
            // 4096 = 20480 bytes.
            if (head.size() > 16384) {
                respond(socket, 413, "text/plain", "request too large\n", true);
                return false;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                respond(socket, 408, "text/plain", "the request's headers took too long\n", true);
                return false;
            }
            pollfd waiting{socket, POLLIN, 0};
            const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                continue;  // the deadline decides
            const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;  // closed, or cut to make room
            head.append(buffer, static_cast<std::size_t>(got));
        }
        head.resize(end - 1);  // up to the line end before the blank line
        return true;
    }

    // The file in blocks, as it is read: memory stays the same for a file
    // of any size. A file that changes length meanwhile ends the connection
    // early, which the client sees against the length it was told.
    void sendFile(int socket, const std::string& path, const std::string& target, bool withBody)
    {
        // O_NONBLOCK keeps the open from hanging if a FIFO has taken the file's place since it was
        // resolved, and O_NOCTTY keeps a terminal from becoming the controlling one. The fstat
        // below then checks the very file that was opened.
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat info {};
        if (descriptor < 0 || ::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
            if (descriptor >= 0)
                ::close(descriptor);
            return refuse(socket, 404, target, "cannot read the file", withBody);
        }
        const std::string head =
            responseHead(200, "application/octet-stream", static_cast<std::uint64_t>(info.st_size));
        if (!sendAll(socket, head.data(), head.size()) || !withBody) {
            ::close(descriptor);
            return;
        }
        std::vector<char> block(65536);
        std::uint64_t left = static_cast<std::uint64_t>(info.st_size);
        while (left > 0) {
            const ssize_t got = ::read(descriptor, block.data(), block.size());
            if (got < 0 && errno == EINTR)
                continue;
            // A read of 0 with bytes still owed means the file became shorter.
            if (got <= 0 || !sendAll(socket, block.data(), static_cast<std::size_t>(got)))
                break;
            // A file that has grown can return more than is left; the minimum keeps the unsigned
            // count from wrapping, so the loop ends.
            left -= std::min<std::uint64_t>(left, static_cast<std::uint64_t>(got));
        }
        ::close(descriptor);
    }

    void handle(int socket)
    {
        // Set before the headers are read, because readHeaders may itself send a 408 or 413.
        timeval timeout{kSendTimeoutSeconds, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        std::string head;
        // No answer is sent here: readHeaders has already sent one, or the client is gone.
        if (!readHeaders(socket, head))
            return;
        headersRead(socket);
        HttpRequest request;
        std::string error;
        if (!parseHttpRequest(head, request, error))
            return refuse(socket, 400, "?", error, true);
        const bool withBody = request.method != "HEAD";
        if (request.method != "GET" && request.method != "HEAD") {
            return refuse(socket, 405, request.target, "only GET and HEAD", withBody);
        }
        if (!hostAllowed(request.host))
            return refuse(socket, 403, request.target, "unexpected Host", withBody);
        // Drops the query and fragment, so "/files/a.mcf?v=1" becomes "/files/a.mcf". The path
        // stays percent-encoded until resolveInFolder decodes it.
        std::string path = request.target.substr(0, request.target.find_first_of("?#"));
        if (path == "/" || path == "/index.html") {
            return respond(socket, 200, "text/html; charset=utf-8", options.page, withBody);
        }
        static const std::string kFiles = "/files/";
        if (path.compare(0, kFiles.size(), kFiles) != 0)
            return refuse(socket, 404, path, "no such page", withBody);
        const ResolvedFile file = resolveInFolder(options.folder, options.files, path.substr(kFiles.size()));
        if (file.status != 200)
            return refuse(socket, file.status, path, file.reason, withBody);
        sendFile(socket, file.path, path, withBody);
    }

    // Whatever goes wrong in one request (memory it cannot have) ends that
    // request, never the server.
    void answer(int socket)
    {
        // An exception that left a detached thread would terminate the process. The inner try is
        // needed because building the 500 answer allocates too and can throw in turn; release runs
        // in either case.
        try {
            handle(socket);
        } catch (...) {
            try {
                respond(socket, 500, "text/plain", "the server could not answer this request\n", true);
            } catch (...) {
            }
        }
        release(socket);
    }
};

}  // namespace

int serveView(const ServeOptions& options)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0)
        return reportFailure("127.0.0.1", "cannot open a socket: " + systemErrorText(errno));
    // Lets a restarted server bind the same port while old connections on it are still in
    // TIME_WAIT.
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never another interface
    address.sin_port = htons(options.port);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 64) != 0) {
        // Saved first, because close may overwrite errno.
        const int cause = errno;
        ::close(listener);
        return reportFailure("127.0.0.1:" + std::to_string(options.port), "cannot listen: " + systemErrorText(cause));
    }
    // Reads back the port actually bound, which the system chose if the request was for port 0.
    // The Host check and the printed address both depend on it.
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    Server server(options, ntohs(address.sin_port));

    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    struct sigaction previousInt {
    }, previousTerm{};
    ::sigaction(SIGINT, &action, &previousInt);
    ::sigaction(SIGTERM, &action, &previousTerm);
    gStop = 0;

    std::printf("mcf view: serving %s at http://127.0.0.1:%u/ (Ctrl-C stops)\n", options.description.c_str(),
                static_cast<unsigned>(server.port));
    // Output to a pipe is buffered, so without the flush a program waiting for the address would
    // not see it.
    std::fflush(stdout);

    // Each connection on a thread of its own: a browser keeps idle
    // connections open, which must not hold up the others.
    while (gStop == 0) {
        // The signal may be delivered to a connection thread and leave this poll undisturbed, so
        // it wakes every 200 ms to look at the flag.
        pollfd waiting{listener, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, 200);
        if (ready <= 0)
            continue;
        const int socket = ::accept(listener, nullptr, nullptr);
        if (socket < 0)
            continue;
        if (!server.admit(socket)) {
            // This answer is sent on the accepting thread, so a client that does not read may hold
            // up the others for only a second per send.
            const timeval timeout{1, 0};
            ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
            respond(socket, 503, "text/plain", "busy\n", true);
            ::close(socket);
            continue;
        }
        try {
            std::thread([&server, socket] { server.answer(socket); }).detach();
        } catch (...) {
            // No thread to be had: this one request is turned away.
            respond(socket, 503, "text/plain", "busy\n", true);
            // The socket was already admitted, so it must go through release; closing it alone
            // would leave its entry behind and the wait at the end would never finish.
            server.release(socket);
        }
    }
    ::close(listener);
    // The threads use the server: it outlives them.
    server.shutDownAll();
    // Detached threads cannot be joined, so the empty map stands for their end. The earlier signal
    // handlers come back only after this wait, so another Ctrl-C meanwhile just sets the flag
    // again.
    while (server.openCount() > 0)
        ::usleep(20000);
    ::sigaction(SIGINT, &previousInt, nullptr);
    ::sigaction(SIGTERM, &previousTerm, nullptr);
    std::printf("mcf view: stopped\n");
    std::fflush(stdout);
    return kExitOk;
}

}  // namespace mcf
