#include <maya/MDataHandle.h>

#include "scene/depend_graph.h"
#include "scene/depend_node.h"
#include "scene/mesh_geometry.h"

namespace {

bool holdsNumber(host::DependNode* node, int attribute)
{
    return node != nullptr && node->attribute(attribute).isNumber();
}

double numberOf(host::DependNode* node, int attribute)
{
    return holdsNumber(node, attribute) ? node->number(attribute) : 0.0;
}

void storeNumber(host::DependNode* node, int attribute, double value)
{
    if (holdsNumber(node, attribute)) {
        host::PlugState& state = node->plug(attribute);
        // Converting to the attribute's own kind before storing means later reads see what that
        // kind can hold, not the raw argument.
        state.value.number = host::toKind(node->attribute(attribute).kind, value);
        state.hasValue = true;
    }
}

}  // namespace

bool MDataHandle::asBool() const
{
    return numberOf(node_, attribute_) != 0.0;
}

short MDataHandle::asShort() const
{
    const double value = host::toKind(host::ValueKind::Int, numberOf(node_, attribute_));
    // Clamped because casting a double outside the range of short is undefined; 40000 gives 32767.
    return value < -32768.0  ? static_cast<short>(-32768)
           : value > 32767.0 ? static_cast<short>(32767)
                             : static_cast<short>(value);
}

int& MDataHandle::asInt() const
{
    number_ = static_cast<int>(host::toKind(host::ValueKind::Int, numberOf(node_, attribute_)));
    return number_;
}

long MDataHandle::asLong() const
{
    // Goes through int, so the result stays within int range even where long is wider.
    return asInt();
}

float MDataHandle::asFloat() const
{
    return static_cast<float>(host::toKind(host::ValueKind::Float, numberOf(node_, attribute_)));
}

double MDataHandle::asDouble() const
{
    return numberOf(node_, attribute_);
}

MString& MDataHandle::asString() const
{
    if (node_ == nullptr || node_->attribute(attribute_).kind != host::ValueKind::String) {
        // Callers may write through the reference; give each an empty one.
        static MString scratch;
        // One scratch string serves all handles, so the next mismatched call clears what was
        // written through an earlier reference.
        scratch = MString();
        return scratch;
    }
    host::PlugState& state = node_->plug(attribute_);
    if (!state.hasValue) {
        state.value.text = MString();
        // The caller may write through the reference without calling set, so the value is marked
        // as held before it leaves.
        state.hasValue = true;
    }
    return state.value.text;
}

MObject MDataHandle::asMesh() const
{
    if (node_ == nullptr || node_->attribute(attribute_).kind != host::ValueKind::Mesh) {
        return MObject();
    }
    return node_->data(attribute_);
}

MObject MDataHandle::data()
{
    return asMesh();
}

void MDataHandle::set(bool value)
{
    storeNumber(node_, attribute_, value ? 1.0 : 0.0);
}

void MDataHandle::set(short value)
{
    storeNumber(node_, attribute_, value);
}

void MDataHandle::set(int value)
{
    storeNumber(node_, attribute_, value);
}

void MDataHandle::set(long value)
{
    storeNumber(node_, attribute_, static_cast<double>(value));
}

void MDataHandle::set(float value)
{
    storeNumber(node_, attribute_, value);
}

void MDataHandle::set(double value)
{
    storeNumber(node_, attribute_, value);
}

void MDataHandle::set(const MString& value)
{
    if (node_ != nullptr && node_->attribute(attribute_).kind == host::ValueKind::String) {
        host::PlugState& state = node_->plug(attribute_);
        state.value.text = value;
        state.hasValue = true;
    }
}

MStatus MDataHandle::set(const MObject& data)
{
    // A null object is accepted and stored as no mesh; any other object must be mesh data.
    if (node_ == nullptr || node_->attribute(attribute_).kind != host::ValueKind::Mesh ||
        (!data.isNull() && host::meshDataOf(data) == nullptr)) {
        return MS::kInvalidParameter;
    }
    host::PlugState& state = node_->plug(attribute_);
    state.value.data = data;
    state.hasValue = true;
    return MS::kSuccess;
}

void MDataHandle::setClean()
{
    if (node_ != nullptr) {
        node_->plug(attribute_).dirty = false;
    }
}
