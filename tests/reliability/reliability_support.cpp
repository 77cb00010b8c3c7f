#include "reliability_support.h"

#include <cstdio>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace reliability {

#ifndef _WIN32

bool haveFileSizeLimit()
{
    return true;
}

std::string inChildWithFileSizeLimit(unsigned long bytes, const std::function<std::string()>& body)
{
    int report[2];
    if (pipe(report) != 0) {
        return "pipe failed";
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return "fork failed";
    }
    if (child == 0) {
        close(report[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        std::string wrong = setrlimit(RLIMIT_FSIZE, &limit) == 0 ? body() : "setrlimit failed";
        // The pipe is not a file: the limit does not apply to it.
        std::size_t sent = 0;
        while (sent < wrong.size()) {
            const ssize_t n = write(report[1], wrong.data() + sent, wrong.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        close(report[1]);
        _exit(0);
    }
    close(report[1]);
    std::string wrong;
    char block[512];
    ssize_t got = 0;
    while ((got = read(report[0], block, sizeof block)) > 0) {
        wrong.append(block, static_cast<std::size_t>(got));
    }
    close(report[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        return "waitpid failed";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return wrong + " (the child did not exit cleanly, status " + std::to_string(status) + ")";
    }
    return wrong;
}

#else

bool haveFileSizeLimit()
{
    return false;
}

std::string inChildWithFileSizeLimit(unsigned long, const std::function<std::string()>&)
{
    return "no file size limit on Windows";
}

#endif

}  // namespace reliability
