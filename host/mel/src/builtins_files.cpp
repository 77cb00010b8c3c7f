// Built-ins that reach the file system: sysFile -makeDir and getFileList,
// which a menu script uses to make a folder it asked for and to find the
// frames of a cache on disk.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "mel/flags.h"
#include "builtin_support.h"
#include "interpreter_impl.h"
#include "pattern.h"

namespace mel {

namespace {

namespace fs = std::filesystem;

const std::vector<FlagDef> kSysFileFlags = {{"md", "makeDir", FlagType::String}};

const std::vector<FlagDef> kFileListFlags = {{"fld", "folder", FlagType::String}, {"fs", "filespec", FlagType::String}};

// Scripts write "C:/dir/" or "dir/"; a trailing separator names the same folder.
fs::path folderPath(std::string folder)
{
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\') &&
           !(folder.size() == 3 && folder[1] == ':')) {
        folder.pop_back();
    }
    return fs::u8path(folder);
}

// Success is a folder at the path afterwards: one that was there already
// counts, a file in the way does not. Failure is an answer, not an error, so
// that a script can ask and decide.
bool makeFolder(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    const fs::path folder = folderPath(path);
    std::error_code error;
    fs::create_directories(folder, error);
    std::error_code ignored;
    return fs::is_directory(folder, ignored);
}

std::vector<std::string> matchingNames(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entry(folderPath(folder), error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::string name = entry->path().filename().u8string();
        if (globMatch(pattern, name)) {
            names.push_back(std::move(name));
        }
    }
    // Any order would do; a sorted one reads the same on every system.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

void addFileBuiltins(Interpreter::Impl& impl)
{
    auto& commands = impl.commands;

    commands["sysFile"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        ParsedFlags flags;
        if (!parseFlags(interp, call, kSysFileFlags, flags)) {
            return false;
        }
        if (!flags.has("makeDir") || flags.query() || flags.edit() || !flags.positional().empty()) {
            interp.error("sysFile: the headless host answers -makeDir PATH only.");
            return false;
        }
        result = Value::ofInt(makeFolder(flags.text("makeDir")) ? 1 : 0);
        return true;
    };

    commands["getFileList"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        ParsedFlags flags;
        if (!parseFlags(interp, call, kFileListFlags, flags)) {
            return false;
        }
        if (!flags.has("folder") || flags.query() || flags.edit() || !flags.positional().empty()) {
            interp.error("getFileList: give -folder DIR and, optionally, -filespec PATTERN.");
            return false;
        }
        result = Value::ofStringArray(matchingNames(flags.text("folder"), flags.text("filespec", "*")));
        return true;
    };
}

}  // namespace mel
