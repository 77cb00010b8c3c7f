/*
 * Reads and writes one attribute of one node, held as the handles node_ and attribute_. Value
 * calls resolve the pair afresh into a node pointer and attribute index, because the node may have
 * left the scene since the plug was made. Reads evaluate the plug and then take the value stored
 * on the node; writes go through the host's number, text or data writer. The getValue() overloads
 * build on the matching as-calls.
 */
#include <maya/MPlug.h>

#include <string>

#include "scene/depend_graph.h"
#include "scene/depend_node.h"
#include "scene/plug_access.h"

namespace {

// The node and attribute index a plug stands for, while the node is in the
// scene; null otherwise.
struct Target {
    // Borrowed for a single call. A plug keeps object handles and not this pointer, which could
    // outlive the node's place in the scene.
    host::DependNode* node = nullptr;
    int attribute = -1;
    explicit operator bool() const { return node != nullptr && attribute >= 0; }
};

Target resolve(const MObject& nodeObject, const MObject& attributeObject)
{
    Target target;
    host::DependNode* node = host::liveNodeOf(nodeObject);
    if (node != nullptr) {
        const int index = node->attributeIndex(attributeObject);
        // Both fields are set together, so an attribute the node does not have gives an empty
        // target, just like a node that is not live.
        if (index >= 0) {
            target.node = node;
            target.attribute = index;
        }
    }
    return target;
}

void report(MStatus* ReturnStatus, MStatus status)
{
    if (ReturnStatus != nullptr) {
        *ReturnStatus = status;
    }
}

// Evaluates the plug; the value afterwards is the current one, or the one
// held before a failure.
MStatus read(const Target& target)
{
    if (!target) {
        return MS::kFailure;
    }
    return host::evaluate(*target.node, target.attribute);
}

double readNumber(const Target& target, MStatus* ReturnStatus)
{
    // A failed evaluation does not stop the read: the number held so far is returned along with
    // the failure status.
    const MStatus status = read(target);
    report(ReturnStatus, status);
    // A missing target or a non-numeric attribute replaces the status reported above. The target
    // test comes first because the second test uses its node.
    if (!target || !target.node->attribute(target.attribute).isNumber()) {
        report(ReturnStatus, MS::kFailure);
        return 0.0;
    }
    return target.node->number(target.attribute);
}

}  // namespace

MPlug::MPlug(const MObject& node, const MObject& attribute) : node_(node), attribute_(attribute)
{
    // A pair that does not resolve is dropped as a whole, so the plug is null from the start. The
    // handles are not cleared if the node leaves the scene later.
    if (!resolve(node_, attribute_)) {
        node_ = MObject();
        attribute_ = MObject();
    }
}

bool MPlug::isNull(MStatus* ReturnStatus) const
{
    report(ReturnStatus, MS::kSuccess);
    // Looks at the handles only, so a plug can be non-null while its reads and writes fail because
    // the node is no longer live.
    return node_.isNull() || attribute_.isNull();
}

MObject MPlug::attribute(MStatus* ReturnStatus) const
{
    report(ReturnStatus, attribute_.isNull() ? MS::kFailure : MS::kSuccess);
    return attribute_;
}

MObject MPlug::node(MStatus* ReturnStatus) const
{
    report(ReturnStatus, node_.isNull() ? MS::kFailure : MS::kSuccess);
    return node_;
}

MString MPlug::name(MStatus* ReturnStatus) const
{
    // The last flag is false, so the name uses the attribute's short form.
    return partialName(true, false, false, false, false, false, ReturnStatus);
}

MString MPlug::partialName(bool includeNodeName, bool, bool, bool, bool, bool useLongNames, MStatus* ReturnStatus) const
{
    // Naming looks the node up directly and does not go through resolve(), which asks for a live
    // node.
    const host::DependNode* node = host::nodeOf(node_);
    const host::Attribute* attribute = host::attributeOf(attribute_);
    if (node == nullptr || attribute == nullptr) {
        report(ReturnStatus, MS::kFailure);
        return MString();
    }
    report(ReturnStatus, MS::kSuccess);
    // For node "ball" and an attribute with names translateX and tx, this gives "ball.tx", or
    // "ball.translateX" with long names.
    std::string text = includeNodeName ? node->name + "." : std::string();
    text += useLongNames ? attribute->longName : attribute->shortName;
    return MString(text.c_str());
}

bool MPlug::operator==(const MObject& attribute) const
{
    // A null plug matches no attribute, not even a null one.
    return !attribute_.isNull() && attribute_ == attribute;
}

bool MPlug::operator==(const MPlug& other) const
{
    return node_ == other.node_ && attribute_ == other.attribute_;
}

bool MPlug::isConnected(MStatus* ReturnStatus) const
{
    const Target target = resolve(node_, attribute_);
    report(ReturnStatus, target ? MS::kSuccess : MS::kFailure);
    return target && host::hasConnections(*target.node, target.attribute);
}

int MPlug::asInt(MStatus* ReturnStatus) const
{
    // The host's own rule for Int values is applied to the number before the cast, instead of
    // leaving the rounding to the cast.
    return static_cast<int>(host::toKind(host::ValueKind::Int, readNumber(resolve(node_, attribute_), ReturnStatus)));
}

double MPlug::asDouble(MStatus* ReturnStatus) const
{
    return readNumber(resolve(node_, attribute_), ReturnStatus);
}

bool MPlug::asBool(MStatus* ReturnStatus) const
{
    // Any nonzero number is true, so 0.25 gives true although asInt() works on a converted value.
    return readNumber(resolve(node_, attribute_), ReturnStatus) != 0.0;
}

MString MPlug::asString(MStatus* ReturnStatus) const
{
    const Target target = resolve(node_, attribute_);
    const MStatus status = read(target);
    // The kind is tested after evaluation, so the plug is evaluated even when it turns out not to
    // hold a string.
    if (!target || target.node->attribute(target.attribute).kind != host::ValueKind::String) {
        report(ReturnStatus, MS::kFailure);
        return MString();
    }
    // As with numbers, text held before a failed evaluation is still returned, with the failure in
    // the status.
    report(ReturnStatus, status);
    return target.node->text(target.attribute);
}

MObject MPlug::asMObject(MStatus* ReturnStatus) const
{
    const Target target = resolve(node_, attribute_);
    const MStatus status = read(target);
    // Only mesh attributes can be read as an object; other kinds give a null object and kFailure.
    if (!target || target.node->attribute(target.attribute).kind != host::ValueKind::Mesh) {
        report(ReturnStatus, MS::kFailure);
        return MObject();
    }
    report(ReturnStatus, status);
    return target.node->data(target.attribute);
}

MStatus MPlug::getValue(int& value) const
{
    MStatus status;
    const int read = asInt(&status);
    // The caller's variable keeps its old value on failure, even though asInt() may have returned
    // a held number. The other overloads follow the same rule.
    if (status) {
        value = read;
    }
    return status;
}

MStatus MPlug::getValue(double& value) const
{
    MStatus status;
    const double read = asDouble(&status);
    if (status) {
        value = read;
    }
    return status;
}

MStatus MPlug::getValue(bool& value) const
{
    MStatus status;
    const bool read = asBool(&status);
    if (status) {
        value = read;
    }
    return status;
}

MStatus MPlug::getValue(MString& value) const
{
    MStatus status;
    const MString read = asString(&status);
    if (status) {
        value = read;
    }
    return status;
}

MStatus MPlug::getValue(MObject& value) const
{
    MStatus status;
    const MObject read = asMObject(&status);
    if (status) {
        value = read;
    }
    return status;
}

MStatus MPlug::setValue(int value)
{
    // A double holds every 32-bit integer exactly, so nothing is lost on the way.
    return setValue(static_cast<double>(value));
}

MStatus MPlug::setValue(double value)
{
    const Target target = resolve(node_, attribute_);
    if (!target) {
        return MS::kFailure;
    }
    std::string error;
    // The writer's error text is dropped here; callers see only the status.
    return host::writeNumber(*target.node, target.attribute, value, error);
}

MStatus MPlug::setValue(bool value)
{
    // The double literals select the numeric overload; passing the bool on would call this method
    // again.
    return setValue(value ? 1.0 : 0.0);
}

MStatus MPlug::setValue(const MString& value)
{
    const Target target = resolve(node_, attribute_);
    if (!target) {
        return MS::kFailure;
    }
    std::string error;
    return host::writeText(*target.node, target.attribute, value, error);
}

// Without this overload a string literal would go to setValue(bool), since C++ prefers the
// built-in pointer-to-bool conversion over building an MString.
MStatus MPlug::setValue(const char* value)
{
    return setValue(MString(value));
}

MStatus MPlug::setValue(const MObject& data)
{
    const Target target = resolve(node_, attribute_);
    if (!target) {
        return MS::kFailure;
    }
    std::string error;
    return host::writeData(*target.node, target.attribute, data, error);
}
