// The command line of mayahost.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

struct HostOptions {
    std::vector<std::string> commands;                                   // -c, in order
    std::string script;                                                  // the script file; empty when none
    std::string workspace;                                               // -workspace; empty for the current folder
    std::vector<std::string> scriptPaths;                                // -script-path
    std::vector<std::string> pluginPaths;                                // -plugin-path
    std::vector<std::string> answers;                                    // -answer
    std::vector<std::string> envFiles;                                   // -env, applied in order
    std::vector<std::pair<std::string, std::string>> failRegistrations;  // -fail-registration KIND:NAME
    bool ui = false;
    bool hasTime = false;
    double time = 0.0;
    bool help = false;
};

// False, with the reason in `error`, for a command line that cannot be run.
bool parseHostOptions(int argc, const char* const* argv, HostOptions& out, std::string& error);

// The --help text.
const char* hostUsage();

}  // namespace host
