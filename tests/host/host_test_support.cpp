#include "host_test_support.h"

#include <maya/MGlobal.h>
#include <maya/MString.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "openmaya/session.h"

#if defined(_WIN32)
#include <direct.h>
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace hosttest {

std::vector<std::string> messages(host::MessageKind kind) {
    std::vector<std::string> texts;
    for (const host::Message& message : host::messageLog().entries()) {
        if (message.kind == kind) texts.push_back(message.text);
    }
    return texts;
}

std::string makeTempFolder() {
    static int counter = 0;
    std::string base = ::testing::TempDir();
    for (char& c : base) {
        if (c == '\\') c = '/';
    }
    if (base.empty() || base.back() != '/') base += '/';
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string folder = base + "hosttest_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
#if defined(_WIN32)
        if (_mkdir(folder.c_str()) == 0) return folder;
#else
        if (mkdir(folder.c_str(), 0700) == 0) return folder;
#endif
    }
    ADD_FAILURE() << "cannot make a temporary folder under " << base;
    return base;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    EXPECT_TRUE(out.good()) << "cannot write " << path;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

std::string withoutCarriageReturns(std::string text) {
    std::string::size_type at = 0;
    while ((at = text.find("\r\n", at)) != std::string::npos) text.erase(at, 1);
    return text;
}

}  // namespace

ProgramRun runProgram(const std::string& commandLine, const std::string& folder) {
    const std::string outPath = folder + "/stdout.txt";
    const std::string errPath = folder + "/stderr.txt";
    std::string full = commandLine + " > \"" + outPath + "\" 2> \"" + errPath + "\"";
#if defined(_WIN32)
    // cmd.exe drops the first and the last quote of a line that starts with
    // one; an outer pair keeps the program's own quotes intact.
    full = "\"" + full + "\"";
#endif
    std::fflush(nullptr);
    const int raw = std::system(full.c_str());
    ProgramRun run;
#if defined(_WIN32)
    run.exitCode = raw;
#else
    run.exitCode = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    // Windows programs write text with CR LF line ends.
    run.out = withoutCarriageReturns(readFile(outPath));
    run.err = withoutCarriageReturns(readFile(errPath));
    return run;
}

bool mel(const std::string& text) {
    return MGlobal::executeCommand(MString(text.c_str()));
}

std::string melResult(const std::string& text) {
    MString result;
    if (!MGlobal::executeCommand(MString(text.c_str()), result)) return "<failed>";
    return result.asChar();
}

}  // namespace hosttest
