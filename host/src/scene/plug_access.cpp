/*
 * Stores numbers, text and mesh data in plugs by one shared sequence: check the attribute's kind,
 * check that the plug may be written, then pass a fresh PlugValue to assignValue. Each refusal
 * comes before the store, so a failed write leaves the value alone and explains itself in the
 * error text.
 */
#include "plug_access.h"

#include "depend_graph.h"
#include "mesh_geometry.h"

namespace host {

namespace {

MStatus checkWritable(const DependNode& node, int attribute, std::string& error)
{
    // Tested first, so a plug that is both connected and not writable reports the connection.
    if (incomingConnection(node, attribute) != nullptr) {
        error = "The attribute '" + plugName(node, attribute) + "' is locked or connected and cannot be modified.";
        return MS::kFailure;
    }
    if (!node.attribute(attribute).writable) {
        error = "The attribute '" + plugName(node, attribute) + "' is not writable.";
        return MS::kFailure;
    }
    return MS::kSuccess;
}

MStatus wrongKind(const DependNode& node, int attribute, const char* what, std::string& error)
{
    error = "The attribute '" + plugName(node, attribute) + "' does not hold " + what + ".";
    return MS::kInvalidParameter;
}

}  // namespace

MStatus writeNumber(DependNode& node, int attribute, double value, std::string& error)
{
    const Attribute& description = node.attribute(attribute);
    if (!description.isNumber()) {
        return wrongKind(node, attribute, "a number", error);
    }
    const MStatus status = checkWritable(node, attribute, error);
    if (!status) {
        return status;
    }
    PlugValue stored;
    // An out-of-range number is not an error: the limited value is stored and the call succeeds.
    stored.number = description.limited(value);
    assignValue(node, attribute, stored);
    return MS::kSuccess;
}

MStatus writeText(DependNode& node, int attribute, const MString& value, std::string& error)
{
    if (node.attribute(attribute).kind != ValueKind::String) {
        return wrongKind(node, attribute, "text", error);
    }
    const MStatus status = checkWritable(node, attribute, error);
    if (!status) {
        return status;
    }
    PlugValue stored;
    stored.text = value;
    assignValue(node, attribute, stored);
    return MS::kSuccess;
}

MStatus writeData(DependNode& node, int attribute, const MObject& data, std::string& error)
{
    // A null object is accepted and stored as it is; any other must hold mesh data. The kind is
    // tested before writability, so the wrong kind of data for a connected plug gives
    // kInvalidParameter.
    if (node.attribute(attribute).kind != ValueKind::Mesh || (!data.isNull() && meshDataOf(data) == nullptr)) {
        return wrongKind(node, attribute, "this data", error);
    }
    const MStatus status = checkWritable(node, attribute, error);
    if (!status) {
        return status;
    }
    PlugValue stored;
    stored.data = data;
    assignValue(node, attribute, stored);
    return MS::kSuccess;
}

}  // namespace host
