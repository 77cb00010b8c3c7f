// mayahost: runs MEL scripts in the stand-in host, as mayabatch runs them in
// the real one (or, with -ui, as the Script Editor of a session would).
#include <mel/interpreter.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "environment_file.h"
#include "executable_folder.h"
#include "host_options.h"
#include "openmaya/fault_injection.h"
#include "openmaya/plugin_manager.h"
#include "openmaya/session.h"
#include "workspace_path.h"

namespace {

std::vector<std::string> environmentList(const char* name)
{
    std::vector<std::string> items;
    const char* value = std::getenv(name);
    if (!value)
        return items;
    const std::string list = value;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(host::kListSeparator, start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

bool isFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int usageError(const std::string& message)
{
    std::cerr << "mayahost: " << message << "\nTry 'mayahost --help'.\n";
    return 2;
}

// What was printed is the run's result: when standard output could not take
// all of it (a full disk, a closed pipe, a file-size limit), the run failed.
int checkedExit(int status)
{
    std::cout.flush();
    std::fflush(stdout);
    if (!std::cout.good() || std::ferror(stdout)) {
        std::cerr << "mayahost: cannot write to standard output; what it shows is incomplete\n";
        return status == 0 ? 1 : status;
    }
    return status;
}

int run(int argc, char** argv)
{
    host::HostOptions options;
    std::string error;
    if (!host::parseHostOptions(argc, argv, options, error))
        return usageError(error);
    if (options.help) {
        std::cout << host::hostUsage();
        return 0;
    }
    // Before anything reads the environment (the script and plug-in paths).
    for (const std::string& file : options.envFiles) {
        if (!host::applyEnvironmentFile(file, error))
            return usageError(error);
    }
    std::string workspace;
    if (!host::workspacePath(options.workspace, workspace, error))
        return usageError(error);
    if (!options.script.empty() && !isFile(options.script)) {
        return usageError("the script '" + options.script + "' is not a file");
    }
    for (const auto& failure : options.failRegistrations)
        host::failNextRegistration(failure.first, failure.second);

    // A bare plug-in name is looked for on MAYA_PLUG_IN_PATH alone, as in
    // Maya: -plugin-path adds to that list, as a launcher would, and the
    // host's own plug-ins/ folder is not searched (an install that does not
    // name its folder must fail to load, not fall back on the build).
    for (const std::string& folder : options.pluginPaths) {
        if (!host::addToList("MAYA_PLUG_IN_PATH", folder))
            return usageError("cannot add '" + folder + "' to MAYA_PLUG_IN_PATH");
    }

    mel::Interpreter& interp = host::interpreter();
    interp.workspaceRoot = workspace;
    interp.scriptPaths = options.scriptPaths;
    for (const std::string& folder : environmentList("MAYA_SCRIPT_PATH"))
        interp.scriptPaths.push_back(folder);
    interp.batch = !options.ui;
    if (options.hasTime)
        interp.setCurrentTime(options.time);
    for (const std::string& answer : options.answers)
        interp.dialogAnswers.push_back(answer);

    // A batch run stops at the first failure; a session goes on with the
    // next text, as a person typing would.
    bool allRan = true;
    for (const std::string& text : options.commands) {
        if (!interp.run(text)) {
            allRan = false;
            if (!options.ui)
                return 1;
        }
    }
    // The script named on the command line is that file, found from the
    // current folder; the script path is for what it sources.
    if (!options.script.empty() && !interp.runFile(options.script))
        allRan = false;
    return allRan ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
#if defined(SIGXFSZ)
    // Past a file-size limit a write then fails, and is reported as one,
    // rather than the signal ending the process with nothing said.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    return checkedExit(run(argc, argv));
}
