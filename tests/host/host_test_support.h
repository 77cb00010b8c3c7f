// Helpers shared by the host tests: the session's message log, temporary
// folders, and running a program with its output captured.
#pragma once

#include <string>
#include <vector>

#include "openmaya/message_log.h"
#include "testsupport/file_contents.h"

namespace hosttest {

// The texts of the logged messages of one kind, in order.
std::vector<std::string> messages(host::MessageKind kind);

// A new empty folder under the test's temporary folder (forward slashes).
std::string makeTempFolder();
using testsupport::writeFile;

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};
// Runs `commandLine` through the shell, standard output and error captured
// in files of `folder`; in `workingFolder` when one is given.
ProgramRun runProgram(const std::string& commandLine, const std::string& folder, const std::string& workingFolder = "");

// Runs MEL through MGlobal::executeCommand; true when it succeeded.
bool mel(const std::string& text);
// Its result as a string; "<failed>" when it failed.
std::string melResult(const std::string& text);

}  // namespace hosttest
