/*
 * Reads and writes one attribute of one scene node. A plug stores just the two MObjects and
 * resolves them again on each value access, so once its node has left the scene, reads and writes
 * fail instead of reaching a stale node. Reads evaluate the plug first and then fetch the value
 * from the node, while writes go to the host's write functions. The getValue() overloads wrap the
 * matching as...() methods and touch the caller's variable only on success.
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
    host::DependNode* node = nullptr;
    int attribute = -1;
    explicit operator bool() const { return node != nullptr && attribute >= 0; }
};

// Fills both members or neither. A node that is not live, or an attribute the node does not have,
// gives an empty Target that tests false.
Target resolve(const MObject& nodeObject, const MObject& attributeObject)
{
    Target target;
    host::DependNode* node = host::liveNodeOf(nodeObject);
    if (node != nullptr) {
        const int index = node->attributeIndex(attributeObject);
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
    // Callers may pass an empty Target, so this test has to come before the node is dereferenced.
    if (!target) {
        return MS::kFailure;
    }
    return host::evaluate(*target.node, target.attribute);
}

double readNumber(const Target& target, MStatus* ReturnStatus)
{
    const MStatus status = read(target);
    // Reported before the type test so that kFailure can replace it. When evaluation fails on a
    // numeric attribute, the caller gets the failing status together with the number still held.
    report(ReturnStatus, status);
    if (!target || !target.node->attribute(target.attribute).isNumber()) {
        report(ReturnStatus, MS::kFailure);
        return 0.0;
    }
    return target.node->number(target.attribute);
}

}  // namespace

// Each plug owns its own pair, so copying or assigning a plug copies both handles and the
// destructor deletes them.
struct MPlug::Ends {
    MObject node;
    MObject attribute;
};

MPlug::MPlug() : ends_(new Ends), reserved_(nullptr) {}

MPlug::MPlug(const MPlug& other) : ends_(new Ends(*other.ends_)), reserved_(nullptr) {}

MPlug::~MPlug()
{
    delete ends_;
}

MPlug& MPlug::operator=(const MPlug& other)
{
    *ends_ = *other.ends_;
    return *this;
}

bool MPlug::operator!=(const MObject& attribute) const
{
    return !(*this == attribute);
}

bool MPlug::operator!=(const MPlug& other) const
{
    return !(*this == other);
}

MPlug::MPlug(const MObject& node, const MObject& attribute) : ends_(new Ends{node, attribute}), reserved_(nullptr)
{
    // A pair that does not resolve is cleared on both sides, so a new plug either names a real
    // attribute of a live node or is null.
    if (!resolve(ends_->node, ends_->attribute)) {
        ends_->node = MObject();
        ends_->attribute = MObject();
    }
}

bool MPlug::isNull(MStatus* ReturnStatus) const
{
    report(ReturnStatus, MS::kSuccess);
    // Looks only at the stored handles and does not resolve them, so a plug whose node has since
    // left the scene is still not null.
    return ends_->node.isNull() || ends_->attribute.isNull();
}

MObject MPlug::attribute(MStatus* ReturnStatus) const
{
    report(ReturnStatus, ends_->attribute.isNull() ? MS::kFailure : MS::kSuccess);
    return ends_->attribute;
}

MObject MPlug::node(MStatus* ReturnStatus) const
{
    report(ReturnStatus, ends_->node.isNull() ? MS::kFailure : MS::kSuccess);
    return ends_->node;
}

MString MPlug::name(MStatus* ReturnStatus) const
{
    // Only the node name is requested; useLongNames stays false, so the attribute appears under
    // its short name.
    return partialName(true, false, false, false, false, false, ReturnStatus);
}

MString MPlug::partialName(bool includeNodeName, bool, bool, bool, bool, bool useLongNames, MStatus* ReturnStatus) const
{
    // Looks the node up with nodeOf(), so naming a plug does not go through the live-node test in
    // resolve().
    const host::DependNode* node = host::nodeOf(ends_->node);
    const host::Attribute* attribute = host::attributeOf(ends_->attribute);
    if (node == nullptr || attribute == nullptr) {
        report(ReturnStatus, MS::kFailure);
        return MString();
    }
    report(ReturnStatus, MS::kSuccess);
    // For node "ball" and an attribute "radius" with short name "r", this gives "ball.r", or
    // "radius" with long names and no node name. The unnamed flags have no effect.
    std::string text = includeNodeName ? node->name + "." : std::string();
    text += useLongNames ? attribute->longName : attribute->shortName;
    return MString(text.c_str());
}

bool MPlug::operator==(const MObject& attribute) const
{
    // A null plug equals no attribute, not even a null one.
    return !ends_->attribute.isNull() && ends_->attribute == attribute;
}

bool MPlug::operator==(const MPlug& other) const
{
    return ends_->node == other.ends_->node && ends_->attribute == other.ends_->attribute;
}

bool MPlug::isConnected(MStatus* ReturnStatus) const
{
    const Target target = resolve(ends_->node, ends_->attribute);
    report(ReturnStatus, target ? MS::kSuccess : MS::kFailure);
    // The first operand keeps hasConnections() from being called with a null node.
    return target && host::hasConnections(*target.node, target.attribute);
}

int MPlug::asInt(MStatus* ReturnStatus) const
{
    // An unresolved plug or a non-numeric attribute arrives here as 0.0, with kFailure reported.
    return static_cast<int>(
        host::toKind(host::ValueKind::Int, readNumber(resolve(ends_->node, ends_->attribute), ReturnStatus)));
}

double MPlug::asDouble(MStatus* ReturnStatus) const
{
    return readNumber(resolve(ends_->node, ends_->attribute), ReturnStatus);
}

bool MPlug::asBool(MStatus* ReturnStatus) const
{
    // Any value other than zero is true, so 0.5 counts as true.
    return readNumber(resolve(ends_->node, ends_->attribute), ReturnStatus) != 0.0;
}

MString MPlug::asString(MStatus* ReturnStatus) const
{
    const Target target = resolve(ends_->node, ends_->attribute);
    const MStatus status = read(target);
    // Numbers are not turned into text: another kind fails here even if evaluation succeeded. The
    // evaluation status is reported only after this test.
    if (!target || target.node->attribute(target.attribute).kind != host::ValueKind::String) {
        report(ReturnStatus, MS::kFailure);
        return MString();
    }
    report(ReturnStatus, status);
    return target.node->text(target.attribute);
}

MObject MPlug::asMObject(MStatus* ReturnStatus) const
{
    const Target target = resolve(ends_->node, ends_->attribute);
    const MStatus status = read(target);
    // Only mesh attributes hand out an object; other kinds give a null MObject and kFailure.
    if (!target || target.node->attribute(target.attribute).kind != host::ValueKind::Mesh) {
        report(ReturnStatus, MS::kFailure);
        return MObject();
    }
    report(ReturnStatus, status);
    return target.node->data(target.attribute);
}

MStatus MPlug::getValue(int& value, MDGContext& context) const
{
    // Only the normal context is served, and others are refused before anything is evaluated. The
    // same test opens the other getValue() overloads.
    if (!context.isNormal())
        return MS::kInvalidParameter;
    MStatus status;
    const int read = asInt(&status);
    // asInt() can return a held value alongside a failing status, so the status decides whether
    // value is overwritten.
    if (status) {
        value = read;
    }
    return status;
}

MStatus MPlug::getValue(double& value, MDGContext& context) const
{
    if (!context.isNormal())
        return MS::kInvalidParameter;
    MStatus status;
    const double read = asDouble(&status);
    if (status) {
        value = read;
    }
    return status;
}

MStatus MPlug::getValue(bool& value, MDGContext& context) const
{
    if (!context.isNormal())
        return MS::kInvalidParameter;
    MStatus status;
    const bool read = asBool(&status);
    if (status) {
        value = read;
    }
    return status;
}

MStatus MPlug::getValue(MString& value, MDGContext& context) const
{
    if (!context.isNormal())
        return MS::kInvalidParameter;
    MStatus status;
    const MString read = asString(&status);
    if (status) {
        value = read;
    }
    return status;
}

MStatus MPlug::getValue(MObject& value, MDGContext& context) const
{
    if (!context.isNormal())
        return MS::kInvalidParameter;
    MStatus status;
    const MObject read = asMObject(&status);
    if (status) {
        value = read;
    }
    return status;
}

MStatus MPlug::setValue(int value)
{
    // A 32-bit int fits a double exactly, so this route loses nothing.
    return setValue(static_cast<double>(value));
}

MStatus MPlug::setValue(double value)
{
    const Target target = resolve(ends_->node, ends_->attribute);
    if (!target) {
        return MS::kFailure;
    }
    // writeNumber() needs a place for its message; the caller of setValue() receives only the
    // status.
    std::string error;
    return host::writeNumber(*target.node, target.attribute, value, error);
}

MStatus MPlug::setValue(bool value)
{
    return setValue(value ? 1.0 : 0.0);
}

MStatus MPlug::setValue(const MString& value)
{
    const Target target = resolve(ends_->node, ends_->attribute);
    if (!target) {
        return MS::kFailure;
    }
    std::string error;
    return host::writeText(*target.node, target.attribute, value, error);
}

// Without this overload a string literal would select setValue(bool), because the built-in
// conversion from pointer to bool ranks above the one to MString.
MStatus MPlug::setValue(const char* value)
{
    return setValue(MString(value));
}

MStatus MPlug::setValue(const MObject& data)
{
    // As in the other writes, the plug is resolved at the moment of the call, so a node that is no
    // longer live gives kFailure and nothing is written.
    const Target target = resolve(ends_->node, ends_->attribute);
    if (!target) {
        return MS::kFailure;
    }
    std::string error;
    return host::writeData(*target.node, target.attribute, data, error);
}
