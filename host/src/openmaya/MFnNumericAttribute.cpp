#include <maya/MFnNumericAttribute.h>

#include <memory>

#include "openmaya/attribute_answers.h"
#include "scene/attribute.h"

namespace {

// On false, kind is left unset, so a caller may read it only after a true result.
bool numericKind(MFnNumericData::Type type, host::ValueKind& kind)
{
    switch (type) {
        case MFnNumericData::kBoolean:
            kind = host::ValueKind::Bool;
            return true;
        // These four types share one kind, so the kind alone cannot tell kByte from kInt; unitType
        // answers from numericType instead.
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

}  // namespace

MFnNumericAttribute::MFnNumericAttribute(const MObject& attribute, MStatus* ReturnStatus)
{
    host::Attribute* found = host::attributeOf(attribute);
    // Time is a number to isNumber() but is not handled as a numeric attribute here, so it is
    // excluded by name.
    const bool numeric = found != nullptr && found->isNumber() && found->kind != host::ValueKind::Time;
    if (numeric) {
        object_ = attribute;
    }
    if (ReturnStatus != nullptr) {
        *ReturnStatus = numeric ? MS::kSuccess : MS::kInvalidParameter;
    }
}

MObject MFnNumericAttribute::create(const MString& fullName, const MString& briefName, MFnNumericData::Type unitType,
                                    double defaultValue, MStatus* ReturnStatus)
{
    object_ = MObject();
    host::ValueKind kind;
    if (fullName.length() == 0 || briefName.length() == 0 || !numericKind(unitType, kind)) {
        return host::refusedAttribute(ReturnStatus);
    }
    auto attribute = std::make_shared<host::Attribute>(fullName.asChar(), briefName.asChar(), kind);
    attribute->numericType = unitType;
    attribute->defaultNumber = host::toKind(kind, defaultValue);
    object_ = host::makeObject(attribute);
    if (ReturnStatus != nullptr) {
        *ReturnStatus = MS::kSuccess;
    }
    return object_;
}

MFnNumericData::Type MFnNumericAttribute::unitType(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = host::attributeOf(object_);
    return host::answerFor(attribute, attribute ? attribute->numericType : MFnNumericData::kInvalid,
                           MFnNumericData::kInvalid, ReturnStatus);
}

MStatus MFnNumericAttribute::setMin(double minValue)
{
    host::Attribute* attribute = host::attributeOf(object_);
    if (attribute == nullptr) {
        return MS::kInvalidParameter;
    }
    // The separate flag is needed because any number, 0 included, may be a real limit. The value
    // itself is stored as given, without toKind.
    attribute->hasMin = true;
    attribute->minValue = minValue;
    return MS::kSuccess;
}

MStatus MFnNumericAttribute::setMax(double maxValue)
{
    host::Attribute* attribute = host::attributeOf(object_);
    if (attribute == nullptr) {
        return MS::kInvalidParameter;
    }
    attribute->hasMax = true;
    attribute->maxValue = maxValue;
    return MS::kSuccess;
}

bool MFnNumericAttribute::hasMin(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = host::attributeOf(object_);
    // False can mean no limit or no attribute, so a caller who must tell them apart needs
    // ReturnStatus.
    return host::answerFor(attribute, attribute && attribute->hasMin, false, ReturnStatus);
}

bool MFnNumericAttribute::hasMax(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = host::attributeOf(object_);
    return host::answerFor(attribute, attribute && attribute->hasMax, false, ReturnStatus);
}

MStatus MFnNumericAttribute::getMin(double& minValue) const
{
    host::Attribute* attribute = host::attributeOf(object_);
    // A missing attribute and an unset limit both give kFailure, and minValue is left untouched.
    if (attribute == nullptr || !attribute->hasMin) {
        return MS::kFailure;
    }
    minValue = attribute->minValue;
    return MS::kSuccess;
}

MStatus MFnNumericAttribute::getMax(double& maxValue) const
{
    host::Attribute* attribute = host::attributeOf(object_);
    // Without the flag test, a maxValue that was never set would be handed out as a limit.
    if (attribute == nullptr || !attribute->hasMax) {
        return MS::kFailure;
    }
    maxValue = attribute->maxValue;
    return MS::kSuccess;
}

MStatus MFnNumericAttribute::setDefault(double value)
{
    host::Attribute* attribute = host::attributeOf(object_);
    if (attribute == nullptr) {
        return MS::kInvalidParameter;
    }
    // Uses the attribute's own kind, as create does, so the default stays a value of that kind
    // whichever call set it.
    attribute->defaultNumber = host::toKind(attribute->kind, value);
    return MS::kSuccess;
}

MStatus MFnNumericAttribute::getDefault(double& value)
{
    host::Attribute* attribute = host::attributeOf(object_);
    if (attribute == nullptr) {
        return MS::kInvalidParameter;
    }
    value = attribute->defaultNumber;
    return MS::kSuccess;
}

MFnNumericAttribute::MFnNumericAttribute() = default;

MFnNumericAttribute::~MFnNumericAttribute() = default;
