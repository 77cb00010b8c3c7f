#include "view/view_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "cli/diagnostics.h"
#include "cli/args.h"

namespace mcf {

namespace {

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
    while (at <= head.size()) {
        std::size_t end = head.find("\r\n", at);
        if (end == std::string::npos)
            end = head.size();
        lines.push_back(head.substr(at, end - at));
        at = end + 2;
    }
    const std::string& first = lines.front();
    const std::size_t space1 = first.find(' ');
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

bool percentDecode(const std::string& text, std::string& decoded)
{
    decoded.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return false;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

ResolvedFile resolveInFolder(const std::string& folder, const std::string& encodedRelative)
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
    const std::string root = realPathOf(folder);
    if (root.empty())
        return ResolvedFile{404, "", "the folder is gone"};
    // Symbolic links may point anywhere: the resolved path decides.
    const std::string target = realPathOf(root + "/" + relative);
    if (target.empty())
        return ResolvedFile{404, "", "no such file"};
    const std::string inside = root == "/" ? root : root + "/";
    if (target.compare(0, inside.size(), inside) != 0)
        return ResolvedFile{403, "", "outside the sequence's folder"};
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return ResolvedFile{404, "", "not a file"};
    result.status = 200;
    result.path = target;
    return result;
}

namespace {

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
        case 413:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
    }
    return "Error";
}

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

void respond(int socket, int status, const char* type, const std::string& body, bool withBody)
{
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + statusText(status) + "\r\nContent-Type: " + type +
                       "\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n";
    if (withBody)
        head += body;
    sendAll(socket, head.data(), head.size());
}

// Whole files only, opened and closed here; a cache frame fits in memory,
// as it must for the node.
bool readWholeFile(const std::string& path, std::string& content)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    content.clear();
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

struct Server {
    Server(const ServeOptions& serveOptions, std::uint16_t boundPort) : options(serveOptions), port(boundPort) {}

    const ServeOptions& options;
    std::uint16_t port;
    std::mutex mutex;
    std::set<int> open;  // sockets being answered

    std::size_t openCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return open.size();
    }
    bool admit(int socket)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (open.size() >= 64)
            return false;
        open.insert(socket);
        return true;
    }
    void release(int socket)
    {
        std::lock_guard<std::mutex> lock(mutex);
        open.erase(socket);
        ::close(socket);
    }
    // Wakes every connection thread still waiting on its client.
    void shutDownAll()
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (int socket : open)
            ::shutdown(socket, SHUT_RDWR);
    }

    bool hostAllowed(const std::string& host) const
    {
        // Pages from other sites reach 127.0.0.1 through names they control;
        // only our own names for it are answered.
        const std::string suffix = ":" + std::to_string(port);
        return host == "127.0.0.1" + suffix || host == "localhost" + suffix;
    }

    void refuse(int socket, int status, const std::string& target, const std::string& reason, bool withBody)
    {
        std::fprintf(stderr, "mcf view: %d %s: %s\n", status, target.c_str(), reason.c_str());
        respond(socket, status, "text/plain; charset=utf-8", reason + "\n", withBody);
    }

    void handle(int socket)
    {
        timeval timeout{10, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::string head;
        char buffer[4096];
        std::size_t end = std::string::npos;
        while ((end = head.find("\r\n\r\n")) == std::string::npos) {
            if (head.size() > 16384)
                return respond(socket, 413, "text/plain", "request too large\n", true);
            const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return;  // closed, or silent too long
            head.append(buffer, static_cast<std::size_t>(got));
        }
        head.resize(end);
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
        std::string path = request.target.substr(0, request.target.find_first_of("?#"));
        if (path == "/" || path == "/index.html") {
            return respond(socket, 200, "text/html; charset=utf-8", options.page, withBody);
        }
        static const std::string kFiles = "/files/";
        if (path.compare(0, kFiles.size(), kFiles) != 0)
            return refuse(socket, 404, path, "no such page", withBody);
        const ResolvedFile file = resolveInFolder(options.folder, path.substr(kFiles.size()));
        if (file.status != 200)
            return refuse(socket, file.status, path, file.reason, withBody);
        std::string content;
        if (!readWholeFile(file.path, content))
            return refuse(socket, 404, path, "cannot read the file", withBody);
        respond(socket, 200, "application/octet-stream", content, withBody);
    }
};

}  // namespace

int serveView(const ServeOptions& options)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0)
        return reportFailure("127.0.0.1", "cannot open a socket: " + systemErrorText(errno));
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never another interface
    address.sin_port = htons(options.port);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 64) != 0) {
        const int cause = errno;
        ::close(listener);
        return reportFailure("127.0.0.1:" + std::to_string(options.port), "cannot listen: " + systemErrorText(cause));
    }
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
    std::fflush(stdout);

    // Each connection on a thread of its own: a browser keeps idle
    // connections open, which must not hold up the others.
    while (gStop == 0) {
        pollfd waiting{listener, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, 200);
        if (ready <= 0)
            continue;
        const int socket = ::accept(listener, nullptr, nullptr);
        if (socket < 0)
            continue;
        if (!server.admit(socket)) {
            respond(socket, 503, "text/plain", "busy\n", true);
            ::close(socket);
            continue;
        }
        std::thread([&server, socket] {
            server.handle(socket);
            server.release(socket);
        }).detach();
    }
    ::close(listener);
    // The threads use the server: it outlives them.
    server.shutDownAll();
    while (server.openCount() > 0)
        ::usleep(20000);
    ::sigaction(SIGINT, &previousInt, nullptr);
    ::sigaction(SIGTERM, &previousTerm, nullptr);
    std::printf("mcf view: stopped\n");
    std::fflush(stdout);
    return kExitOk;
}

}  // namespace mcf
