// The plug-in shell: registration at load, removal at unload, and the menu
// hooks of morlakMenus.mel. It keeps no state between the two calls.
#include "plugin_export.h"

#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>
#include <maya/MPxNode.h>

#include "mesh_cache_node.h"
#include "morlak_cmd.h"
#include "obj2mcf_cmd.h"

// MFnPlugin.h defined MApiVersion (and, on Windows, DllMain) above, in this
// source only, as the real kit's header does. The build names the version it
// builds for (MESHCACHE_PLUGIN_API_VERSION, a string literal); the headers
// must be that version's.
namespace {
constexpr int numberOf(const char* digits, int value = 0)
{
    return *digits != '\0' ? numberOf(digits + 1, value * 10 + (*digits - '0')) : value;
}
}  // namespace
static_assert(numberOf(MESHCACHE_PLUGIN_API_VERSION) == MAYA_API_VERSION,
              "the host headers are of another API version than the build's");
static_assert(sizeof(MApiVersion) == 4, "the API version must be three digits");

#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, "Free Demo by Quenmoor", "1.2.5", "Any");

    MStatus status = plugin.registerCommand("morlak", MorlakCmd::creator, MorlakCmd::newSyntax);
    if (!status) {
        status.perror("registerCommand");
        return status;
    }
    status = plugin.registerCommand("obj2mcf", Obj2McfCmd::creator, Obj2McfCmd::newSyntax);
    if (!status) {
        status.perror("registerCommand");
        return status;
    }
    status = plugin.registerNode("meshCacheNode", MeshCacheNode::id, MeshCacheNode::creator, MeshCacheNode::initialize,
                                 MPxNode::kDependNode, NULL);
    if (!status) {
        status.perror("registerNode");
        return status;
    }

    // A missing or broken menu script costs the menus only, never the load.
    MGlobal::executeCommand("source morlakMenus.mel;meshCacheMakeMenus;", false, false);
    return MStatus::kSuccess;
}

MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, "Unknown", "Unknown", "Any");

    MStatus status = plugin.deregisterCommand("morlak");
    if (!status) {
        status.perror("deregisterCommand");
        return status;
    }
    status = plugin.deregisterCommand("obj2mcf");
    if (!status) {
        status.perror("deregisterCommand");
        return status;
    }
    status = plugin.deregisterNode(MeshCacheNode::id);
    if (!status) {
        status.perror("deregisterNode");
        return status;
    }

    MGlobal::executeCommand("meshCacheRemoveMenus;", false, false);
    return MStatus::kSuccess;
}
