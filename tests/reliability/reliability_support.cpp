/*
 * Runs a callable in a forked child, so that a file size limit or the loss of root's rights ends
 * with that child and leaves the test process as it was. The child sends its result through a
 * pipe; the parent reads that to the end and then collects the exit status. An empty string means
 * success, so failures to set up the child come back as text too.
 */
#include "reliability_support.h"

#include <cstdio>

#ifndef _WIN32
#include <csignal>
#include <grp.h>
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

namespace {

// Runs `prepare`, then (if it had nothing to complain of) `body`, in a child
// process, and returns what they said.
std::string inChild(const std::function<std::string()>& prepare, const std::function<std::string()>& body)
{
    int report[2];
    if (pipe(report) != 0) {
        return "pipe failed";
    }
    // fork copies unwritten stdio buffers, so they are flushed first; otherwise parent and child
    // could both write the same output.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return "fork failed";
    }
    if (child == 0) {
        close(report[0]);
        std::string wrong = prepare();
        if (wrong.empty()) {
            wrong = body();
        }
        // The pipe is not a file: the limit does not apply to it.
        std::size_t sent = 0;
        // write may take part of the text, so the loop resumes at the first unsent byte.
        while (sent < wrong.size()) {
            const ssize_t n = write(report[1], wrong.data() + sent, wrong.size() - sent);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        close(report[1]);
        // _exit skips the exit handlers and static destructors the child inherited from the test
        // program.
        _exit(0);
    }
    // While the parent held its own copy of the write end, read would never see the end of the
    // pipe.
    close(report[1]);
    std::string wrong;
    char block[512];
    ssize_t got = 0;
    // The pipe is drained before waitpid: a child with more text than the pipe holds would
    // otherwise block in write while the parent waited for it.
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

}  // namespace

std::string inChildWithFileSizeLimit(unsigned long bytes, const std::function<std::string()>& body)
{
    return inChild(
        [bytes]() -> std::string {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{bytes, bytes};
            return setrlimit(RLIMIT_FSIZE, &limit) == 0 ? "" : "setrlimit failed";
        },
        body);
}

std::string asUnprivilegedUser(const std::function<std::string()>& body)
{
    if (geteuid() != 0) {
        return body();
    }
    return inChild(
        []() -> std::string {
            const gid_t group = kUnprivilegedId;
            // The order matters: after setuid has given up root, the process could no longer
            // change its groups.
            const bool dropped =
                setgroups(1, &group) == 0 && setgid(kUnprivilegedId) == 0 && setuid(kUnprivilegedId) == 0;
            return dropped ? "" : "could not become the unprivileged user";
        },
        body);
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

std::string asUnprivilegedUser(const std::function<std::string()>& body)
{
    return body();
}

#endif

}  // namespace reliability
