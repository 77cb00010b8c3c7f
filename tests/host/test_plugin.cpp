// A small plug-in for the host's loader tests. One source, built several
// ways (see CMakeLists.txt):
//   TEST_PLUGIN_API_VERSION   the MApiVersion it exports
//   TEST_PLUGIN_INIT_FAILS    initializePlugin registers its command, then fails
// It registers the command "hostTestEcho" and the node type "hostTestNode".

// Its MApiVersion is the one it is built to export, not the headers' own.
#define MNoVersionString
#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>
#include <maya/MPxNode.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>
#include <maya/MTypeId.h>

// The host's entry points return MStatus with C linkage, as the host's
// loader expects; clang flags any class returned that way.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

#if defined(_WIN32)
#define TEST_PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define TEST_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

TEST_PLUGIN_EXPORT const char MApiVersion[] = TEST_PLUGIN_API_VERSION;

namespace {

// Echoes its flags back as its result, so tests see what doIt received.
class EchoCommand : public MPxCommand {
public:
    static void* creator() { return new EchoCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-m", "-message", MSyntax::kString);
        syntax.addFlag("-c", "-count", MSyntax::kLong);
        syntax.addFlag("-on", "-enabled", MSyntax::kBoolean);
        syntax.addFlag("-s", "-scale", MSyntax::kDouble);
        syntax.addFlag("-f", "-fail", MSyntax::kNoArg);
        syntax.addFlag("-e", "-evaluate", MSyntax::kString);
        syntax.enableQuery(false);
        syntax.enableEdit(false);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase db(syntax(), args, &status);
        if (!status)
            return status;
        if (db.isFlagSet("-fail"))
            return MS::kFailure;
        MString message("none");
        int count = 0;
        bool enabled = false;
        double scale = 0.0;
        db.getFlagArgument("-m", 0, message);
        db.getFlagArgument("count", 0, count);
        db.getFlagArgument("-enabled", 0, enabled);
        db.getFlagArgument("-s", 0, scale);
        // MEL run from inside doIt: its value stands in for the message.
        MString mel;
        if (db.getFlagArgument("-evaluate", 0, mel)) {
            if (!MGlobal::executeCommand(mel, message))
                message = "failed";
        }
        MString text = message;
        text += " ";
        text += count;
        text += enabled ? " on " : " off ";
        text += scale;
        MGlobal::displayInfo(MString("echo: ") + text);
        setResult(text);
        return MS::kSuccess;
    }
};

class TestNode : public MPxNode {
public:
    static void* creator() { return new TestNode; }
    static MStatus initialize() { return MS::kSuccess; }
};

const MTypeId kTestNodeId(0x7f0a1);

}  // namespace

TEST_PLUGIN_EXPORT MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, "Host Tests", "2.0", "Any");
    MStatus status = plugin.registerCommand("hostTestEcho", EchoCommand::creator, EchoCommand::newSyntax);
    if (!status) {
        status.perror("registerCommand");
        return status;
    }
#if TEST_PLUGIN_INIT_FAILS
    return MS::kFailure;
#else
    status = plugin.registerNode("hostTestNode", kTestNodeId, TestNode::creator, TestNode::initialize);
    if (!status) {
        status.perror("registerNode");
        return status;
    }
    return MS::kSuccess;
#endif
}

TEST_PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj);
    MStatus status = plugin.deregisterCommand("hostTestEcho");
    if (!status) {
        status.perror("deregisterCommand");
        return status;
    }
#if !TEST_PLUGIN_INIT_FAILS
    status = plugin.deregisterNode(kTestNodeId);
    if (!status) {
        status.perror("deregisterNode");
        return status;
    }
#endif
    return MS::kSuccess;
}
