/*
 * Holds the usage text and turns the command line into a HostOptions, without opening or running
 * what is named there. The parser goes through the arguments once, left to right: repeatable
 * options append to lists in the order given, while -workspace or -time given again replaces the
 * earlier value. The first problem ends the parse with a message in error, and out then holds what
 * was stored before it.
 */
#include "host_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace host {

const char* hostUsage()
{
    // An option added to parseHostOptions has to be added here by hand as well. A new registration
    // kind touches three places: this text, knownRegistrationKind and the message for a bad
    // -fail-registration.
    return "usage: mayahost [options] [SCRIPT.mel]\n"
           "       mayahost [options] -c \"MEL\" [-c \"MEL\" ...]\n"
           "\n"
           "Runs MEL headlessly in the stand-in host: the -c texts in order, then the\n"
           "script file. Messages are shown as the Script Editor shows them; errors\n"
           "and warnings go to standard error.\n"
           "\n"
           "options:\n"
           "  -c MEL                    run this MEL text (repeatable, run in order)\n"
           "  -env FILE                 read NAME = VALUE lines (as in Maya.env) into the\n"
           "                            environment before anything runs; $NAME and\n"
           "                            ${NAME} expand, a value is added to the\n"
           "                            variable's present one (repeatable, in order)\n"
           "  -workspace DIR            the workspace root (default: the current folder)\n"
           "  -script-path DIR          a folder that `source` searches (repeatable;\n"
           "                            searched before those on MAYA_SCRIPT_PATH)\n"
           "  -plugin-path DIR          add a folder to MAYA_PLUG_IN_PATH, where loadPlugin\n"
           "                            searches a bare name (repeatable; after the\n"
           "                            folders it names already)\n"
           "  -time T                   the current time, in frames\n"
           "  -ui                       an interactive session: the main window\n"
           "                            \"MayaWindow\" exists and `about -batch` answers 0;\n"
           "                            a failing text does not stop the next one\n"
           "  -answer TEXT              queue an answer for the next dialog (repeatable;\n"
           "                            \"!cancel\" cancels; an empty queue cancels)\n"
           "  -fail-registration KIND:NAME\n"
           "                            make the next registration of that kind and name\n"
           "                            fail (repeatable); KIND is registerCommand,\n"
           "                            deregisterCommand, registerNode or deregisterNode\n"
           "  -h, --help                show this text\n"
           "\n"
           "exit status: 0 when everything ran, 1 when a statement failed or standard\n"
           "output could not take what was printed, 2 for a command line that cannot\n"
           "be run.\n";
}

namespace {

bool knownRegistrationKind(const std::string& kind)
{
    return kind == "registerCommand" || kind == "deregisterCommand" || kind == "registerNode" ||
           kind == "deregisterNode";
}

}  // namespace

bool parseHostOptions(int argc, const char* const* argv, HostOptions& out, std::string& error)
{
    out = HostOptions();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help" || arg == "-help") {
            out.help = true;
            // The arguments after a help option are not looked at, and the check for something to
            // run is skipped, so -h alone succeeds. A mistake before it is still reported instead.
            return true;
        }
        if (arg == "-ui") {
            out.ui = true;
            continue;
        }
        // An option listed here also needs its own branch below; without one it would reach the
        // last else and be read as KIND:NAME.
        const bool takesValue = arg == "-c" || arg == "-workspace" || arg == "-script-path" || arg == "-plugin-path" ||
                                arg == "-time" || arg == "-answer" || arg == "-fail-registration" || arg == "-env";
        if (takesValue) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, so "-time -5" reads minus five
            // and "-c -ui" takes "-ui" as MEL text.
            const std::string value = argv[++i];
            if (arg == "-c") {
                out.commands.push_back(value);
            } else if (arg == "-workspace") {
                out.workspace = value;
            } else if (arg == "-script-path") {
                out.scriptPaths.push_back(value);
            } else if (arg == "-plugin-path") {
                out.pluginPaths.push_back(value);
            } else if (arg == "-env") {
                out.envFiles.push_back(value);
            } else if (arg == "-answer") {
                out.answers.push_back(value);
            } else if (arg == "-time") {
                // strtod sets errno on a range error but does not clear it on success, so an older
                // ERANGE would refuse a good number.
                errno = 0;
                char* end = nullptr;
                const double time = std::strtod(value.c_str(), &end);
                // The whole text must be a number: for "12x" end stops at the x. An empty text
                // needs its own test, since end then stands on the terminating zero. "1e999" sets
                // ERANGE, and isfinite turns away "inf" and "nan", which strtod accepts.
                if (value.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(time)) {
                    error = "option -time needs a number, not '" + value + "'";
                    return false;
                }
                out.time = time;
                out.hasTime = true;
            } else {
                // Only the first colon divides, so "registerNode:a:b" gives the kind registerNode
                // and the name "a:b".
                const std::size_t colon = value.find(':');
                const std::string kind = value.substr(0, colon);
                if (colon == std::string::npos || colon + 1 == value.size() || !knownRegistrationKind(kind)) {
                    error = "option -fail-registration needs KIND:NAME with KIND one of registerCommand, "
                            "deregisterCommand, registerNode, deregisterNode; not '" +
                            value + "'";
                    return false;
                }
                out.failRegistrations.emplace_back(kind, value.substr(colon + 1));
            }
            continue;
        }
        // A lone "-" is no option here and goes on as the script's name.
        if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        }
        if (!out.script.empty()) {
            error = "only one script file can be given ('" + out.script + "', '" + arg + "')";
            return false;
        }
        out.script = arg;
    }
    // Texts and a script may come together, but one of them is required: -ui or -env alone is
    // refused.
    if (out.commands.empty() && out.script.empty()) {
        error = "nothing to run: give a script file or -c \"MEL\"";
        return false;
    }
    return true;
}

}  // namespace host
