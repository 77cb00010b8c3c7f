/*
 * Keeps one fixed table that pairs each MEL command name with the API version it is offered from,
 * and looks names up in it. The table is built once, on first use, and is read-only from then on.
 * The lookup goes through the same accessor that callers use to walk the whole table, so both see
 * the same rows.
 */
#include "mel/command_versions.h"

namespace mel {

// As far as public documentation tells. fileDialog2 arrived in 2011, which
// documents fileDialog and fileBrowserDialog as its deprecated forerunners.
const std::vector<CommandVersion>& commandVersions()
{
    // Being a function-local static, the table is built on the first call, whichever source file
    // makes it, and the returned reference stays valid until the program ends.
    static const std::vector<CommandVersion> table = {
        // The language and its string, math and file built-ins.
        {"print", 500},
        {"error", 500},
        {"warning", 500},
        {"eval", 500},
        {"size", 500},
        {"exists", 500},
        {"whatIs", 500},
        {"source", 500},
        {"abs", 500},
        {"ceil", 500},
        {"floor", 500},
        {"trunc", 500},
        {"sqrt", 500},
        {"pow", 500},
        {"min", 500},
        {"max", 500},
        {"match", 500},
        {"gmatch", 500},
        {"substitute", 500},
        {"substituteAllString", 500},
        {"substring", 500},
        {"strcmp", 500},
        {"strip", 500},
        {"tolower", 500},
        {"toupper", 500},
        {"startsWith", 500},
        {"endsWith", 500},
        {"basename", 500},
        {"dirname", 500},
        {"encodeString", 500},
        {"fromNativePath", 500},
        {"toNativePath", 500},
        {"stringArrayContains", 500},
        {"stringArrayRemoveDuplicates", 500},
        {"stringArrayToString", 500},
        {"getFileList", 500},
        {"sysFile", 500},
        // The session.
        {"about", 500},
        {"workspace", 500},
        {"currentTime", 500},
        {"playbackOptions", 500},
        {"loadPlugin", 500},
        {"unloadPlugin", 500},
        {"pluginInfo", 500},
        // The interface and its dialogs.
        {"window", 500},
        {"menu", 500},
        {"menuItem", 500},
        {"setParent", 500},
        {"deleteUI", 500},
        {"promptDialog", 500},
        {"confirmDialog", 500},
        {"progressWindow", 500},
        {"fileDialog", 500},
        {"fileDialog2", 201100},
        // The scene.
        {"file", 500},
        {"createNode", 500},
        {"delete", 500},
        {"rename", 500},
        {"select", 500},
        {"ls", 500},
        {"objExists", 500},
        {"nodeType", 500},
        {"setAttr", 500},
        {"getAttr", 500},
        {"connectAttr", 500},
        {"disconnectAttr", 500},
        {"polyCube", 500},
        {"polyPlane", 500},
        {"polyEvaluate", 500},
        {"nurbsPlane", 500},
        {"camera", 500},
        {"move", 500},
        {"xform", 500},
        {"pointPosition", 500},
    };
    return table;
}

int commandSince(const std::string& name)
{
    for (const CommandVersion& entry : commandVersions()) {
        // The std::string operand makes this compare text, not pointers. The match is exact and
        // case-sensitive, so "fileDialog" does not stop at "fileDialog2": the first gives 500, the
        // second 201100.
        if (name == entry.name) {
            return entry.since;
        }
    }
    // Every row holds 500 or more, so 0 cannot be mistaken for a real version.
    return 0;
}

}  // namespace mel
