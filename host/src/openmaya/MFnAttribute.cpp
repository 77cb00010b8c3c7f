#include <maya/MFnAttribute.h>

#include "openmaya/attribute_answers.h"
#include "scene/attribute.h"

namespace {

// The pointer to member picks which flag to write, so one null check serves all six setters. The
// write goes to the attribute itself, not to a copy.
MStatus setFlag(host::Attribute* attribute, bool host::Attribute::*flag, bool state)
{
    if (attribute == nullptr) {
        return MS::kInvalidParameter;
    }
    attribute->*flag = state;
    return MS::kSuccess;
}

}  // namespace

MFnAttribute::MFnAttribute(const MObject& attribute, MStatus* ReturnStatus)
{
    // A refused object leaves the function set empty; a caller that passes no ReturnStatus learns
    // of it only from later calls.
    const MStatus status = setObject(attribute);
    if (ReturnStatus != nullptr) {
        *ReturnStatus = status;
    }
}

MFnAttribute::~MFnAttribute() = default;

MStatus MFnAttribute::setObject(const MObject& attribute)
{
    if (host::attributeOf(attribute) == nullptr) {
        // The former attribute is dropped on failure, so later calls cannot act on it by mistake.
        object_ = MObject();
        return MS::kInvalidParameter;
    }
    object_ = attribute;
    return MS::kSuccess;
}

MObject MFnAttribute::object(MStatus* ReturnStatus) const
{
    // Success depends on object_ still resolving to an attribute, not merely on its being
    // non-null.
    return host::answerFor(host::attributeOf(object_), object_, MObject(), ReturnStatus);
}

MString MFnAttribute::name(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = host::attributeOf(object_);
    // Arguments are evaluated before answerFor runs, so the null test must be made here as well;
    // without it longName would be read through a null pointer.
    return host::answerFor(attribute, attribute ? MString(attribute->longName.c_str()) : MString(), MString(),
                           ReturnStatus);
}

MString MFnAttribute::shortName(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = host::attributeOf(object_);
    return host::answerFor(attribute, attribute ? MString(attribute->shortName.c_str()) : MString(), MString(),
                           ReturnStatus);
}

bool MFnAttribute::isReadable(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = host::attributeOf(object_);
    // The && does the same job for the flags: a null attribute yields false and its field is never
    // read.
    return host::answerFor(attribute, attribute && attribute->readable, false, ReturnStatus);
}

bool MFnAttribute::isWritable(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = host::attributeOf(object_);
    return host::answerFor(attribute, attribute && attribute->writable, false, ReturnStatus);
}

bool MFnAttribute::isConnectable(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = host::attributeOf(object_);
    return host::answerFor(attribute, attribute && attribute->connectable, false, ReturnStatus);
}

bool MFnAttribute::isStorable(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = host::attributeOf(object_);
    return host::answerFor(attribute, attribute && attribute->storable, false, ReturnStatus);
}

bool MFnAttribute::isKeyable(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = host::attributeOf(object_);
    return host::answerFor(attribute, attribute && attribute->keyable, false, ReturnStatus);
}

bool MFnAttribute::isHidden(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = host::attributeOf(object_);
    return host::answerFor(attribute, attribute && attribute->hidden, false, ReturnStatus);
}

MStatus MFnAttribute::setReadable(bool state)
{
    // A null result is passed on unchecked, because setFlag turns it into kInvalidParameter.
    return setFlag(host::attributeOf(object_), &host::Attribute::readable, state);
}

MStatus MFnAttribute::setWritable(bool state)
{
    return setFlag(host::attributeOf(object_), &host::Attribute::writable, state);
}

MStatus MFnAttribute::setConnectable(bool state)
{
    return setFlag(host::attributeOf(object_), &host::Attribute::connectable, state);
}

MStatus MFnAttribute::setStorable(bool state)
{
    return setFlag(host::attributeOf(object_), &host::Attribute::storable, state);
}

MStatus MFnAttribute::setKeyable(bool state)
{
    return setFlag(host::attributeOf(object_), &host::Attribute::keyable, state);
}

MStatus MFnAttribute::setHidden(bool state)
{
    return setFlag(host::attributeOf(object_), &host::Attribute::hidden, state);
}

MFnAttribute::MFnAttribute() = default;
