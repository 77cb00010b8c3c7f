/*
 * Connects the static MGlobal calls to the host session: messages go to the interpreter's output,
 * commands run in that same interpreter, and the selection is read from the scene. The
 * executeCommand() overloads share run() and differ only in how they convert the resulting
 * mel::Value. No state is kept here.
 */
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

#include <mel/interpreter.h>

#include <string>

#include "openmaya/session.h"
#include "scene/depend_node.h"
#include "scene/scene.h"

namespace {

bool run(const MString& command, bool displayEnabled, mel::Value& result)
{
    // The echo is written before the command runs, so it precedes the command's own output and
    // appears even if the command fails.
    mel::Interpreter& interp = host::interpreter();
    if (displayEnabled)
        interp.output().info(command.asChar());
    return interp.run(command.asChar(), &result);
}

}  // namespace

MGlobal::MMayaState MGlobal::mayaState(MStatus* ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MS::kSuccess;
    return host::interpreter().batch ? kBatch : kInteractive;
}

MString MGlobal::mayaVersion()
{
    // The last digit is dropped: 650 gives 650 / 100 = 6 and 50 / 10 = 5, so "6.5".
    const int major = MAYA_API_VERSION / 100;
    const int minor = (MAYA_API_VERSION % 100) / 10;
    return MString((std::to_string(major) + "." + std::to_string(minor)).c_str());
}

int MGlobal::apiVersion()
{
    return MAYA_API_VERSION;
}

void MGlobal::displayError(const MString& text)
{
    host::interpreter().output().error(text.asChar());
}

void MGlobal::displayWarning(const MString& text)
{
    host::interpreter().output().warning(text.asChar());
}

void MGlobal::displayInfo(const MString& text)
{
    host::interpreter().output().info(text.asChar());
}

MStatus MGlobal::executeCommand(const MString& command, bool displayEnabled, bool)
{
    mel::Value result;
    return run(command, displayEnabled, result) ? MS::kSuccess : MS::kFailure;
}

MStatus MGlobal::executeCommand(const MString& command, MString& result, bool displayEnabled, bool)
{
    mel::Value value;
    // On failure the caller's result keeps its former value; the int and double overloads do the
    // same. The unnamed last argument has no effect.
    if (!run(command, displayEnabled, value))
        return MS::kFailure;
    result = MString(value.asString().c_str());
    return MS::kSuccess;
}

MStatus MGlobal::executeCommand(const MString& command, int& result, bool displayEnabled, bool)
{
    mel::Value value;
    if (!run(command, displayEnabled, value))
        return MS::kFailure;
    result = value.asInt();
    return MS::kSuccess;
}

MStatus MGlobal::executeCommand(const MString& command, double& result, bool displayEnabled, bool)
{
    mel::Value value;
    if (!run(command, displayEnabled, value))
        return MS::kFailure;
    result = value.asFloat();
    return MS::kSuccess;
}

MStatus MGlobal::getActiveSelectionList(MSelectionList& dest)
{
    // Emptied first, so dest ends up with the current selection alone, added in the scene's order.
    dest.clear();
    for (const auto& node : host::scene().selection)
        dest.add(node->self());
    return MS::kSuccess;
}
