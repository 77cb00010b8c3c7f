// Built-ins that read and set the session: workspace, currentTime,
// playbackOptions and about.
#include "mel/flags.h"
#include "builtin_support.h"
#include "interpreter_impl.h"

namespace mel {

namespace {

// Forward slashes and no trailing slash, as `workspace -q -fn` answers.
std::string workspacePath(std::string path)
{
    // Backslashes are turned first, so that the trimming below has only one kind of separator to
    // look for.
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    // "C:\proj\" ends as "C:/proj". "/" is kept by the size test and "C:/" by the drive test,
    // because without its slash "C:" would mean the current folder of that drive. An empty path
    // stays empty, which the workspace command checks for.
    while (path.size() > 1 && path.back() == '/' && !(path.size() == 3 && path[1] == ':')) {
        path.pop_back();
    }
    return path;
}

// The two flags that carry a path, directory and openWorkspace, both set the root. The other two
// only choose the form of a query's answer.
const std::vector<FlagDef> kWorkspaceFlags = {{"fn", "fullName", FlagType::None},
                                              {"rd", "rootDirectory", FlagType::None},
                                              {"dir", "directory", FlagType::String},
                                              {"o", "openWorkspace", FlagType::String}};

const std::vector<FlagDef> kCurrentTimeFlags = {{"u", "update", FlagType::Bool}};

const std::vector<FlagDef> kPlaybackFlags = {{"min", "minTime", FlagType::Float}, {"max", "maxTime", FlagType::Float}};

const std::vector<FlagDef> kAboutFlags = {{"b", "batch", FlagType::None}};

}  // namespace

void addSessionBuiltins(Interpreter::Impl& impl)
{
    auto& commands = impl.commands;

    // Reads or replaces interp.workspaceRoot. A query is answered first and returns, so a call
    // with -query never changes the root.
    commands["workspace"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        ParsedFlags flags;
        if (!parseFlags(interp, call, kWorkspaceFlags, flags)) {
            return false;
        }
        if (flags.query()) {
            if (flags.has("fullName")) {
                // The full name has no slash added, while the other two forms add one so that a
                // script can append a file name directly: root "C:/proj" gives "C:/proj" or
                // "C:/proj/". If several are asked for, -fullName wins.
                result = Value::ofString(interp.workspaceRoot);
            } else if (flags.has("rootDirectory") || flags.has("directory")) {
                result = Value::ofString(interp.workspaceRoot + "/");
            } else {
                interp.error("workspace: query -fullName, -rootDirectory or -directory.");
                return false;
            }
            return true;
        }
        // When both are given, directory wins and the other path is ignored.
        const char* setter = flags.has("directory")       ? "directory"
                             : flags.has("openWorkspace") ? "openWorkspace"
                                                          : nullptr;
        if (setter == nullptr) {
            interp.error("workspace: nothing to do; use -q -fullName or -directory PATH.");
            return false;
        }
        // The path is normalized before it is stored, so later queries answer in the same form.
        // Only the text is handled here: the folder is neither created nor looked for on disk.
        std::string path = workspacePath(flags.text(setter));
        if (path.empty()) {
            interp.error("workspace: the folder name is empty.");
            return false;
        }
        interp.workspaceRoot = path;
        result = Value::ofString(path);
        return true;
    };

    // With -query it returns the current time and ignores any positional argument. Otherwise
    // exactly one time has to be given, and that time is also the result.
    commands["currentTime"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        ParsedFlags flags;
        if (!parseFlags(interp, call, kCurrentTimeFlags, flags)) {
            return false;
        }
        if (flags.query()) {
            result = Value::ofFloat(interp.currentTime());
            return true;
        }
        if (flags.positional().size() != 1) {
            interp.error("currentTime: give one time, or -query.");
            return false;
        }
        // numberArgument indexes call.args, where flags may stand before the time. A copy of the
        // call holding only the positional arguments puts the time at index 0, and an error still
        // names the right command.
        CommandCall timeOnly{call.name, flags.positional(), call.line};
        double frame = 0;
        if (!numberArgument(interp, timeOnly, 0, frame)) {
            return false;
        }
        interp.setCurrentTime(frame);
        result = Value::ofFloat(frame);
        return true;
    };

    // Reads or sets the playback range. Setting leaves the result untouched, and a call with no
    // flags succeeds without changing anything.
    commands["playbackOptions"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        ParsedFlags flags;
        if (!parseFlags(interp, call, kPlaybackFlags, flags)) {
            return false;
        }
        if (!flags.positional().empty()) {
            interp.error("playbackOptions: unexpected argument \"" + flags.positional().front().asString() + "\".");
            return false;
        }
        if (flags.query()) {
            // order() counts -query as well, so two entries mean one bound was asked for. Asking
            // for both is an error because the result holds a single number.
            if (flags.order().size() != 2) {  // -query and one flag
                interp.error("playbackOptions: query one of -minTime, -maxTime.");
                return false;
            }
            result = Value::ofFloat(flags.has("minTime") ? interp.playbackMin : interp.playbackMax);
            return true;
        }
        // The bounds are independent: setting one leaves the other as it was.
        if (flags.has("minTime")) {
            interp.playbackMin = flags.number("minTime");
        }
        if (flags.has("maxTime")) {
            interp.playbackMax = flags.number("maxTime");
        }
        return true;
    };

    // Answers 1 or 0 from interp.batch. A call without -batch is an error rather than a made-up
    // answer.
    commands["about"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        ParsedFlags flags;
        if (!parseFlags(interp, call, kAboutFlags, flags)) {
            return false;
        }
        if (!flags.has("batch")) {
            interp.error("about: the headless host answers -batch only.");
            return false;
        }
        result = Value::ofInt(interp.batch ? 1 : 0);
        return true;
    };
}

}  // namespace mel
