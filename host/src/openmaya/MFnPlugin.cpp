/*
 * Lets a plug-in describe itself and register its commands and node types with the host. The
 * function set keeps no plug-in data of its own: the accessors and registration calls look up the
 * shared PluginObject behind the attached MObject and work on that, so separate function sets on
 * one plug-in see the same record. A registration passes three gates in order: attachment, the
 * injected-failure check, then the host's command table or node type registry. Node types that
 * register successfully are also listed on the record, and deregistering takes them off again.
 */
#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "openmaya/fault_injection.h"
#include "openmaya/plugin_command_table.h"
#include "openmaya/plugin_object.h"
#include "scene/node_types.h"

namespace {

const char* const kNotAttached = "MFnPlugin is not attached to a plug-in";

// Asks whether this operation on this name was set up to fail, and if so shows an error saying
// that the failure was injected. Callers run it before they touch the host's tables, so a
// simulated failure leaves those unchanged.
bool injected(const char* kind, const std::string& name, const std::string& alias = "")
{
    if (!host::takeInjectedFailure(kind, name, alias))
        return false;
    MGlobal::displayError((std::string(kind) + " \"" + name + "\" failed (injected failure)").c_str());
    return true;
}

// Used by the calls that change the plug-in; unlike field(), it shows an error when nothing is
// attached. The returned shared pointer keeps the record alive while the caller works on it.
std::shared_ptr<host::PluginObject> attached(const MFnPlugin& fn)
{
    std::shared_ptr<host::PluginObject> plugin = host::pluginOf(fn.object());
    if (!plugin)
        MGlobal::displayError(kNotAttached);
    return plugin;
}

// One body for the string getters, which choose the PluginObject member through a pointer to
// member. Without a plug-in the result is an empty string and kFailure, with no message shown.
MString field(const MFnPlugin& fn, std::string host::PluginObject::*member, MStatus* status)
{
    std::shared_ptr<host::PluginObject> plugin = host::pluginOf(fn.object());
    if (status)
        *status = plugin ? MS::kSuccess : MS::kFailure;
    return MString(plugin ? ((*plugin).*member).c_str() : "");
}

}  // namespace

namespace host {

std::shared_ptr<PluginObject> pluginOf(const MObject& object)
{
    // The type test has to come before the cast below, since static_pointer_cast checks nothing at
    // run time.
    if (object.isNull() || object.apiType() != MFn::kPlugin)
        return nullptr;
    return std::static_pointer_cast<PluginObject>(host::objectImpl(object));
}

}  // namespace host

MFnPlugin::MFnPlugin() = default;

MFnPlugin::MFnPlugin(MObject& object, const char* vendor, const char* version, const char* requiredApiVersion,
                     MStatus* ReturnStatus)
{
    MStatus status = setObject(object);
    // Looked up through the function set after setObject(), so a record is touched only if a
    // plug-in really is attached.
    std::shared_ptr<host::PluginObject> plugin = host::pluginOf(this->object());
    if (plugin) {
        // The unload side builds its function set with the defaults; keep
        // what the load side said.
        if (vendor && std::string(vendor) != "Unknown")
            plugin->vendor = vendor;
        if (version && std::string(version) != "Unknown")
            plugin->version = version;
        // A null requirement is stored as "Any", the value that skips the version check below.
        plugin->requiredApiVersion = requiredApiVersion ? requiredApiVersion : "Any";
        const std::string required = plugin->requiredApiVersion;
        // Compared as whole numbers, and only a larger one is refused: on a host at 650, "700"
        // fails while "650" and "600" pass. The fields stored above stay set either way.
        if (required != "Any" && std::atoi(required.c_str()) > MAYA_API_VERSION) {
            MGlobal::displayError(
                ("Plug-in \"" + plugin->name + "\" requires API version " + required + ", newer than this host's")
                    .c_str());
            status = MS::kFailure;
        }
    }
    if (ReturnStatus)
        *ReturnStatus = status;
}

MFnPlugin::~MFnPlugin() = default;

MFn::Type MFnPlugin::type() const
{
    return MFn::kPlugin;
}

MString MFnPlugin::vendor(MStatus* ReturnStatus) const
{
    return field(*this, &host::PluginObject::vendor, ReturnStatus);
}

MString MFnPlugin::version(MStatus* ReturnStatus) const
{
    return field(*this, &host::PluginObject::version, ReturnStatus);
}

MString MFnPlugin::apiVersion(MStatus* ReturnStatus) const
{
    return field(*this, &host::PluginObject::requiredApiVersion, ReturnStatus);
}

MString MFnPlugin::name(MStatus* ReturnStatus) const
{
    return field(*this, &host::PluginObject::name, ReturnStatus);
}

MString MFnPlugin::loadPath(MStatus* ReturnStatus) const
{
    std::shared_ptr<host::PluginObject> plugin = host::pluginOf(object());
    if (ReturnStatus)
        *ReturnStatus = plugin ? MS::kSuccess : MS::kFailure;
    if (!plugin)
        return MString();
    // Cuts the file name off the path: "/opt/plugins/a.so" gives "/opt/plugins", and a bare "a.so"
    // gives ".".
    const std::size_t slash = plugin->path.find_last_of('/');
    return MString(slash == std::string::npos ? "." : plugin->path.substr(0, slash).c_str());
}

MStatus MFnPlugin::setName(const MString& newName, bool)
{
    std::shared_ptr<host::PluginObject> plugin = attached(*this);
    if (!plugin)
        return MS::kFailure;
    // An empty name is refused and the old one stays.
    if (newName.length() == 0)
        return MS::kInvalidParameter;
    plugin->name = newName.asChar();
    return MS::kSuccess;
}

MStatus MFnPlugin::setVersion(const MString& newVersion)
{
    std::shared_ptr<host::PluginObject> plugin = attached(*this);
    if (!plugin)
        return MS::kFailure;
    plugin->version = newVersion.asChar();
    return MS::kSuccess;
}

MStatus MFnPlugin::registerCommand(const MString& commandName, MCreatorFunction creatorFunction,
                                   MCreateSyntaxFunction createSyntaxFunction)
{
    std::shared_ptr<host::PluginObject> plugin = attached(*this);
    if (!plugin)
        return MS::kFailure;
    // Placed before the table call so that an injected failure registers nothing.
    if (injected("registerCommand", commandName.asChar()))
        return MS::kFailure;
    return host::registerPluginCommand(plugin, commandName.asChar(), creatorFunction, createSyntaxFunction);
}

MStatus MFnPlugin::deregisterCommand(const MString& commandName)
{
    std::shared_ptr<host::PluginObject> plugin = attached(*this);
    if (!plugin)
        return MS::kFailure;
    if (injected("deregisterCommand", commandName.asChar()))
        return MS::kFailure;
    return host::deregisterPluginCommand(*plugin, commandName.asChar());
}

MStatus MFnPlugin::registerNode(const MString& typeName, const MTypeId& typeId, MCreatorFunction creatorFunction,
                                MInitializeFunction initFunction, MPxNode::Type nodeType, const MString* classification)
{
    std::shared_ptr<host::PluginObject> plugin = attached(*this);
    if (!plugin)
        return MS::kFailure;
    // The decimal type id goes along as an alias because deregisterNode() is called with an id, so
    // both calls offer the name and the id for matching.
    if (injected("registerNode", typeName.asChar(), std::to_string(typeId.id())))
        return MS::kFailure;
    MStatus status =
        host::registerNodeType(typeName, typeId, creatorFunction, initFunction, nodeType, classification, object());
    // Recorded only once the host has accepted the type, so a failed registration leaves no entry
    // behind.
    if (status)
        plugin->nodeTypes.push_back(host::PluginNodeType{typeName.asChar(), typeId.id()});
    return status;
}

MStatus MFnPlugin::deregisterNode(const MTypeId& typeId)
{
    std::shared_ptr<host::PluginObject> plugin = attached(*this);
    if (!plugin)
        return MS::kFailure;
    auto& types = plugin->nodeTypes;
    // The caller passes only an id; the name comes from the list that registerNode() fills.
    auto found =
        std::find_if(types.begin(), types.end(), [&](const host::PluginNodeType& t) { return t.id == typeId.id(); });
    const std::string id = std::to_string(typeId.id());
    // For an id that is not in the list, its decimal form stands in for the name.
    if (injected("deregisterNode", found != types.end() ? found->name : id, id))
        return MS::kFailure;
    MStatus status = host::deregisterNodeType(typeId, object());
    // The entry goes only after the host has released the type, so a failed attempt keeps it. The
    // end test is needed because erasing the end iterator is undefined.
    if (status && found != types.end())
        types.erase(found);
    return status;
}
