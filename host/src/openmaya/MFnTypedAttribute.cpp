/*
 * Creates and inspects attributes whose value is a string or a mesh. Both the attaching
 * constructor and create() let only those two kinds through, so a function set with an attribute
 * attached by either one can answer attrType(). create() builds a host::Attribute, wraps it in an
 * MObject and stays attached to it.
 */
#include <maya/MFnTypedAttribute.h>

#include <memory>

#include "openmaya/attribute_answers.h"
#include "scene/attribute.h"
#include "scene/mesh_geometry.h"

MFnTypedAttribute::MFnTypedAttribute(const MObject& attribute, MStatus* ReturnStatus)
{
    host::Attribute* found = host::attributeOf(attribute);
    const bool typed =
        found != nullptr && (found->kind == host::ValueKind::String || found->kind == host::ValueKind::Mesh);
    // Any other kind of attribute is reported as kInvalidParameter and is not attached.
    if (typed) {
        object_ = attribute;
    }
    if (ReturnStatus != nullptr) {
        *ReturnStatus = typed ? MS::kSuccess : MS::kInvalidParameter;
    }
}

MObject MFnTypedAttribute::create(const MString& fullName, const MString& briefName, MFnData::Type type,
                                  MObject defaultData, MStatus* ReturnStatus)
{
    // Cleared before the checks, so a refused create() does not leave the function set on an
    // earlier attribute.
    object_ = MObject();
    if (fullName.length() == 0 || briefName.length() == 0) {
        return host::refusedAttribute(ReturnStatus);
    }
    host::ValueKind kind;
    // A string attribute takes no default data; a mesh attribute takes either none or an object
    // that really holds mesh data. Other combinations are refused.
    if (type == MFnData::kString && defaultData.isNull()) {
        kind = host::ValueKind::String;
    } else if (type == MFnData::kMesh && (defaultData.isNull() || host::meshDataOf(defaultData) != nullptr)) {
        kind = host::ValueKind::Mesh;
    } else {
        return host::refusedAttribute(ReturnStatus);
    }
    auto attribute = std::make_shared<host::Attribute>(fullName.asChar(), briefName.asChar(), kind);
    attribute->dataType = type;
    attribute->defaultData = defaultData;
    object_ = host::makeObject(attribute);
    if (ReturnStatus != nullptr) {
        *ReturnStatus = MS::kSuccess;
    }
    return object_;
}

MFnData::Type MFnTypedAttribute::attrType(MStatus* ReturnStatus) const
{
    host::Attribute* attribute = host::attributeOf(object_);
    // The conditional keeps a null attribute from being dereferenced; kInvalid is passed in its
    // place.
    return host::answerFor(attribute, attribute ? attribute->dataType : MFnData::kInvalid, MFnData::kInvalid,
                           ReturnStatus);
}

MFnTypedAttribute::MFnTypedAttribute() = default;

MFnTypedAttribute::~MFnTypedAttribute() = default;
