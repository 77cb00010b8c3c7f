/*
 * Lets the host tests observe results from outside: what the session logged, what a shell command
 * printed and what MEL text returned. A program's two streams go to fixed file names in the given
 * folder and are read back once it has ended, so a second run in the same folder replaces the
 * first one's files. The message log belongs to the session and is only read here, so tests that
 * count messages have to clear it beforehand.
 */
#include "host_test_support.h"

#include <maya/MGlobal.h>
#include <maya/MString.h>

#include <cstdio>
#include <cstdlib>

#include "openmaya/session.h"
#include "testsupport/file_contents.h"
#include "testsupport/temp_folder.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace hosttest {

std::vector<std::string> messages(host::MessageKind kind)
{
    std::vector<std::string> texts;
    for (const host::Message& message : host::messageLog().entries()) {
        if (message.kind == kind)
            texts.push_back(message.text);
    }
    return texts;
}

std::string makeTempFolder()
{
    return testsupport::makeTempFolder("hosttest_");
}

namespace {

std::string withoutCarriageReturns(std::string text)
{
    std::string::size_type at = 0;
    // The search resumes at the same position, which after the erase holds the LF. A CR without an
    // LF behind it is kept.
    while ((at = text.find("\r\n", at)) != std::string::npos)
        text.erase(at, 1);
    return text;
}

}  // namespace

ProgramRun runProgram(const std::string& commandLine, const std::string& folder, const std::string& workingFolder)
{
    const std::string outPath = folder + "/stdout.txt";
    const std::string errPath = folder + "/stderr.txt";
    std::string full = commandLine + " > \"" + outPath + "\" 2> \"" + errPath + "\"";
    if (!workingFolder.empty()) {
#if defined(_WIN32)
        // Without /d, cd does not change the drive. The && keeps the program from running when the
        // folder cannot be entered.
        full = "cd /d \"" + workingFolder + "\" && " + full;
#else
        full = "cd \"" + workingFolder + "\" && " + full;
#endif
    }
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
    // On POSIX, system returns a wait status, not the exit code; a program ended by a signal has
    // no code and gives -1.
    run.exitCode = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    // Windows programs write text with CR LF line ends.
    run.out = withoutCarriageReturns(testsupport::readText(outPath));
    run.err = withoutCarriageReturns(testsupport::readText(errPath));
    return run;
}

bool mel(const std::string& text)
{
    return MGlobal::executeCommand(MString(text.c_str()));
}

std::string melResult(const std::string& text)
{
    MString result;
    if (!MGlobal::executeCommand(MString(text.c_str()), result))
        return "<failed>";
    return result.asChar();
}

}  // namespace hosttest
