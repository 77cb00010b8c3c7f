// `mcf view --serve` end to end, as a client on the loopback sees it: what
// it serves, clients that send their requests slowly or oddly, and requests
// that once ended the server. Every test ends by stopping the server with
// SIGTERM, which only a server still running answers with exit status 0.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mcf_test_support.h"

namespace mcftest {
namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A connection to the server; every wait on it gives up after 20 s, so a
// server that never answers fails the test rather than hanging it.
class Client {
public:
    explicit Client(int port)
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        const timeval patience{20, 0};
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() { ::close(socket_); }
    bool connected() const { return connected_; }
    bool send(const std::string& bytes) { return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0; }
    // Everything until the server closes, or the first `limit` bytes.
    std::string receive(std::size_t limit = std::string::npos)
    {
        std::string got;
        char block[65536];
        ssize_t n = 0;
        while (got.size() < limit && (n = ::recv(socket_, block, sizeof block, 0)) > 0)
            got.append(block, static_cast<std::size_t>(n));
        return got;
    }

private:
    int socket_ = -1;
    bool connected_ = false;
};

class McfServe : public McfTest {
protected:
    void SetUp() override
    {
        McfTest::SetUp();
        writeFrame("s.1.mcf", twoQuads(0.1));
        writeFrame("s.2.mcf", twoQuads(0.2));
        writeFrame("s.3.mcf", twoQuads(0.3));  // on disk, but not among the frames viewed
        writeText(".env", "TOKEN=secret\n");
        writeText("notes.txt", "salaries\n");
    }

    // Starts `mcf view s --frames 1-2 --serve --port 0`, with this limit on
    // its address space when given; returns the port it serves on.
    int start(rlim_t addressSpace = 0)
    {
        int out[2];
        if (::pipe(out) != 0)
            return 0;
        const std::string err = path("server.err");
        const std::string prefix = path("s");
        server_ = ::fork();
        if (server_ == 0) {
            ::dup2(out[1], 1);
            const int errFile = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(errFile, 2);
            ::close(out[0]);
            if (addressSpace != 0) {
                const rlimit limit{addressSpace, addressSpace};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            ::execl(MCF_EXECUTABLE, MCF_EXECUTABLE, "view", prefix.c_str(), "--frames", "1-2", "--serve", "--port", "0",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string printed;
        char block[256];
        ssize_t n = 0;
        const std::string mark = "http://127.0.0.1:";
        while (!contains(printed, "/ (") && (n = ::read(out[0], block, sizeof block)) > 0)
            printed.append(block, static_cast<std::size_t>(n));
        output_ = out[0];  // open until the server is gone: it prints as it stops
        const std::size_t at = printed.find(mark);
        return at == std::string::npos ? 0 : std::atoi(printed.c_str() + at + mark.size());
    }

    // SIGTERM, and the exit status: 0 from a server that was still running.
    int stop()
    {
        if (server_ <= 0)
            return -1;
        ::kill(server_, SIGTERM);
        int status = 0;
        ::waitpid(server_, &status, 0);
        server_ = -1;
        ::close(output_);
        output_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    void TearDown() override
    {
        if (server_ > 0) {
            ::kill(server_, SIGKILL);
            ::waitpid(server_, nullptr, 0);
        }
        if (output_ >= 0)
            ::close(output_);
        McfTest::TearDown();
    }

    static std::string get(int port, const std::string& target, const char* lineEnd = "\r\n")
    {
        Client client(port);
        client.send("GET " + target + " HTTP/1.1" + lineEnd + "Host: 127.0.0.1:" + std::to_string(port) + lineEnd +
                    lineEnd);
        return client.receive();
    }
    static int statusOf(const std::string& response)
    {
        return response.compare(0, 9, "HTTP/1.1 ") == 0 ? std::atoi(response.c_str() + 9) : 0;
    }
    static std::string bodyOf(const std::string& response)
    {
        const std::size_t at = response.find("\r\n\r\n");
        return at == std::string::npos ? std::string() : response.substr(at + 4);
    }

    pid_t server_ = -1;
    int output_ = -1;  // the server's standard output
};

TEST_F(McfServe, ServesThePageAndTheViewedFramesAndNothingElse)
{
    const int port = start();
    ASSERT_NE(port, 0);
    EXPECT_EQ(statusOf(get(port, "/")), 200);
    const std::string frame = get(port, "/files/s.2.mcf");
    EXPECT_EQ(statusOf(frame), 200);
    EXPECT_TRUE(bodyOf(frame) == readText("s.2.mcf")) << bodyOf(frame).size() << " bytes";
    for (const char* other : {"/files/.env", "/files/notes.txt", "/files/s.3.mcf", "/files/server.err"}) {
        const std::string response = get(port, other);
        EXPECT_EQ(statusOf(response), 404) << other;
        EXPECT_FALSE(contains(response, "secret") || contains(response, "salaries")) << other;
    }
    EXPECT_EQ(stop(), 0);
}

// Clients that trickle their headers take every place, and the next
// request still gets its answer; so does one with bare LF line ends. What a
// client puts in its target reaches the terminal escaped.
TEST_F(McfServe, SlowOrOddClientsLockNobodyOut)
{
    const int port = start();
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<Client>> trickling;
    for (int i = 0; i < 70; ++i) {
        trickling.push_back(std::make_unique<Client>(port));
        ASSERT_TRUE(trickling.back()->connected());
        trickling.back()->send("G");
    }
    EXPECT_EQ(statusOf(get(port, "/")), 200);
    EXPECT_EQ(statusOf(get(port, "/", "\n")), 200);
    EXPECT_EQ(statusOf(get(port, "/files/\x1b]0;owned\x07\x1b[2J")), 404);
    trickling.clear();
    EXPECT_EQ(stop(), 0);
    const std::string err = readText("server.err");
    EXPECT_TRUE(contains(err, "/files/\\x1b]0;owned\\x07\\x1b[2J")) << err;
    EXPECT_FALSE(contains(err, "\x1b")) << "a raw escape reached the terminal";
}

// A frame file that became a gigabyte after the page was made is streamed
// by a server allowed far less memory than that, and the server answers
// the next request. It once read the file whole and died of the failed
// allocation.
TEST_F(McfServe, NoRequestEndsTheServer)
{
    // A sanitizer's shadow memory alone is larger than any such limit.
#if defined(__SANITIZE_ADDRESS__)
    const rlim_t addressSpace = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    const rlim_t addressSpace = 0;
#else
    const rlim_t addressSpace = rlim_t{512} << 20;
#endif
#else
    const rlim_t addressSpace = rlim_t{512} << 20;
#endif
    const int port = start(addressSpace);
    ASSERT_NE(port, 0);
    const int grown = ::open(path("s.2.mcf").c_str(), O_WRONLY);
    ASSERT_GE(grown, 0);
    ASSERT_EQ(::ftruncate(grown, off_t{1} << 30), 0);  // sparse: no disk used
    ::close(grown);
    {
        Client client(port);
        client.send("GET /files/s.2.mcf HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
        const std::string start = client.receive(1 << 20);
        EXPECT_EQ(statusOf(start), 200);
        EXPECT_TRUE(contains(start, "Content-Length: 1073741824")) << start.substr(0, 300);
    }
    EXPECT_EQ(statusOf(get(port, "/")), 200);
    EXPECT_EQ(stop(), 0);
}

}  // namespace
}  // namespace mcftest
