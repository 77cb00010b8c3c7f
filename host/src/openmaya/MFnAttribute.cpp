#include <maya/MFnAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>

#include <memory>

#include "scene/attribute.h"
#include "scene/mesh_geometry.h"

namespace {

host::Attribute* attached(const MObject& object)
{
    return host::attributeOf(object);
}

template <typename T>
T answer(host::Attribute* attribute, T value, T otherwise, MStatus* status)
{
    if (status != nullptr) {
        *status = attribute != nullptr ? MS::kSuccess : MS::kInvalidParameter;
    }
    return attribute != nullptr ? value : otherwise;
}

MStatus setFlag(host::Attribute* attribute, bool host::Attribute::*flag, bool state)
{
    if (attribute == nullptr) {
        return MS::kInvalidParameter;
    }
    attribute->*flag = state;
    return MS::kSuccess;
}

bool numericKind(MFnNumericData::Type type, host::ValueKind& kind)
{
    switch (type) {
    case MFnNumericData::kBoolean:
        kind = host::ValueKind::Bool;
        return true;
    case MFnNumericData::kByte:
    case MFnNumericData::kChar:
    case MFnNumericData::kShort:
    case MFnNumericData::kInt:
        kind = host::ValueKind::Int;
        return true;
    case MFnNumericData::kFloat:
        kind = host::ValueKind::Float;
        return true;
    case MFnNumericData::kDouble:
        kind = host::ValueKind::Double;
        return true;
    default:
        return false;
    }
}

MObject refuse(MStatus* status)
{
    if (status != nullptr) {
        *status = MS::kInvalidParameter;
    }
    return MObject();
}

}  // namespace

MFnAttribute::MFnAttribute(const MObject& attribute, MStatus* ReturnStatus)
{
    const MStatus status = setObject(attribute);
    if (ReturnStatus != nullptr) {
        *ReturnStatus = status;
    }
}

MFnAttribute::~MFnAttribute() = default;

MStatus MFnAttribute::setObject(const MObject& attribute)
{
    if (attached(attribute) == nullptr) {
        object_ = MObject();
        return MS::kInvalidParameter;
    }
    object_ = attribute;
    return MS::kSuccess;
}

MObject MFnAttribute::object(MStatus* ReturnStatus) const
{
    return answer(attached(object_), object_, MObject(), ReturnStatus);
}

MString MFnAttribute::name(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = attached(object_);
    return answer(attribute, attribute ? MString(attribute->longName.c_str()) : MString(), MString(), ReturnStatus);
}

MString MFnAttribute::shortName(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = attached(object_);
    return answer(attribute, attribute ? MString(attribute->shortName.c_str()) : MString(), MString(), ReturnStatus);
}

bool MFnAttribute::isReadable(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = attached(object_);
    return answer(attribute, attribute && attribute->readable, false, ReturnStatus);
}

bool MFnAttribute::isWritable(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = attached(object_);
    return answer(attribute, attribute && attribute->writable, false, ReturnStatus);
}

bool MFnAttribute::isConnectable(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = attached(object_);
    return answer(attribute, attribute && attribute->connectable, false, ReturnStatus);
}

bool MFnAttribute::isStorable(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = attached(object_);
    return answer(attribute, attribute && attribute->storable, false, ReturnStatus);
}

bool MFnAttribute::isKeyable(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = attached(object_);
    return answer(attribute, attribute && attribute->keyable, false, ReturnStatus);
}

bool MFnAttribute::isHidden(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = attached(object_);
    return answer(attribute, attribute && attribute->hidden, false, ReturnStatus);
}

MStatus MFnAttribute::setReadable(bool state)
{
    return setFlag(attached(object_), &host::Attribute::readable, state);
}

MStatus MFnAttribute::setWritable(bool state)
{
    return setFlag(attached(object_), &host::Attribute::writable, state);
}

MStatus MFnAttribute::setConnectable(bool state)
{
    return setFlag(attached(object_), &host::Attribute::connectable, state);
}

MStatus MFnAttribute::setStorable(bool state)
{
    return setFlag(attached(object_), &host::Attribute::storable, state);
}

MStatus MFnAttribute::setKeyable(bool state)
{
    return setFlag(attached(object_), &host::Attribute::keyable, state);
}

MStatus MFnAttribute::setHidden(bool state)
{
    return setFlag(attached(object_), &host::Attribute::hidden, state);
}

MFnNumericAttribute::MFnNumericAttribute(const MObject& attribute, MStatus* ReturnStatus)
{
    host::Attribute* found = attached(attribute);
    const bool numeric = found != nullptr && found->isNumber() && found->kind != host::ValueKind::Time;
    if (numeric) {
        object_ = attribute;
    }
    if (ReturnStatus != nullptr) {
        *ReturnStatus = numeric ? MS::kSuccess : MS::kInvalidParameter;
    }
}

MObject MFnNumericAttribute::create(const MString& fullName, const MString& briefName,
                                    MFnNumericData::Type unitType, double defaultValue, MStatus* ReturnStatus)
{
    object_ = MObject();
    host::ValueKind kind;
    if (fullName.length() == 0 || briefName.length() == 0 || !numericKind(unitType, kind)) {
        return refuse(ReturnStatus);
    }
    auto attribute = std::make_shared<host::Attribute>(fullName.str(), briefName.str(), kind);
    attribute->numericType = unitType;
    attribute->defaultNumber = host::toKind(kind, defaultValue);
    object_ = MObject(attribute);
    if (ReturnStatus != nullptr) {
        *ReturnStatus = MS::kSuccess;
    }
    return object_;
}

MFnNumericData::Type MFnNumericAttribute::unitType(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = attached(object_);
    return answer(attribute, attribute ? attribute->numericType : MFnNumericData::kInvalid, MFnNumericData::kInvalid,
                  ReturnStatus);
}

MStatus MFnNumericAttribute::setMin(double minValue)
{
    host::Attribute* attribute = attached(object_);
    if (attribute == nullptr) {
        return MS::kInvalidParameter;
    }
    attribute->hasMin = true;
    attribute->minValue = minValue;
    return MS::kSuccess;
}

MStatus MFnNumericAttribute::setMax(double maxValue)
{
    host::Attribute* attribute = attached(object_);
    if (attribute == nullptr) {
        return MS::kInvalidParameter;
    }
    attribute->hasMax = true;
    attribute->maxValue = maxValue;
    return MS::kSuccess;
}

bool MFnNumericAttribute::hasMin(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = attached(object_);
    return answer(attribute, attribute && attribute->hasMin, false, ReturnStatus);
}

bool MFnNumericAttribute::hasMax(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = attached(object_);
    return answer(attribute, attribute && attribute->hasMax, false, ReturnStatus);
}

MStatus MFnNumericAttribute::getMin(double& minValue) const
{
    host::Attribute* attribute = attached(object_);
    if (attribute == nullptr || !attribute->hasMin) {
        return MS::kFailure;
    }
    minValue = attribute->minValue;
    return MS::kSuccess;
}

MStatus MFnNumericAttribute::getMax(double& maxValue) const
{
    host::Attribute* attribute = attached(object_);
    if (attribute == nullptr || !attribute->hasMax) {
        return MS::kFailure;
    }
    maxValue = attribute->maxValue;
    return MS::kSuccess;
}

MStatus MFnNumericAttribute::setDefault(double value)
{
    host::Attribute* attribute = attached(object_);
    if (attribute == nullptr) {
        return MS::kInvalidParameter;
    }
    attribute->defaultNumber = host::toKind(attribute->kind, value);
    return MS::kSuccess;
}

MStatus MFnNumericAttribute::getDefault(double& value) const
{
    host::Attribute* attribute = attached(object_);
    if (attribute == nullptr) {
        return MS::kInvalidParameter;
    }
    value = attribute->defaultNumber;
    return MS::kSuccess;
}

MFnTypedAttribute::MFnTypedAttribute(const MObject& attribute, MStatus* ReturnStatus)
{
    host::Attribute* found = attached(attribute);
    const bool typed = found != nullptr && (found->kind == host::ValueKind::String || found->kind == host::ValueKind::Mesh);
    if (typed) {
        object_ = attribute;
    }
    if (ReturnStatus != nullptr) {
        *ReturnStatus = typed ? MS::kSuccess : MS::kInvalidParameter;
    }
}

MObject MFnTypedAttribute::create(const MString& fullName, const MString& briefName, MFnData::Type type,
                                  const MObject& defaultData, MStatus* ReturnStatus)
{
    object_ = MObject();
    if (fullName.length() == 0 || briefName.length() == 0) {
        return refuse(ReturnStatus);
    }
    host::ValueKind kind;
    if (type == MFnData::kString && defaultData.isNull()) {
        kind = host::ValueKind::String;
    } else if (type == MFnData::kMesh && (defaultData.isNull() || host::meshDataOf(defaultData) != nullptr)) {
        kind = host::ValueKind::Mesh;
    } else {
        return refuse(ReturnStatus);
    }
    auto attribute = std::make_shared<host::Attribute>(fullName.str(), briefName.str(), kind);
    attribute->dataType = type;
    attribute->defaultData = defaultData;
    object_ = MObject(attribute);
    if (ReturnStatus != nullptr) {
        *ReturnStatus = MS::kSuccess;
    }
    return object_;
}

MFnData::Type MFnTypedAttribute::attrType(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = attached(object_);
    return answer(attribute, attribute ? attribute->dataType : MFnData::kInvalid, MFnData::kInvalid, ReturnStatus);
}
