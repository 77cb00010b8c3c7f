// How the attribute function sets (MFnAttribute, MFnNumericAttribute,
// MFnTypedAttribute) answer: on an attribute they report success, on
// anything else kInvalidParameter and a neutral value.
#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>

#include "scene/attribute.h"

namespace host {

// `value` when the function set stands on an attribute, else `otherwise`.
template <typename T>
T answerFor(const Attribute* attribute, T value, T otherwise, MStatus* status)
{
    if (status != nullptr) {
        *status = attribute != nullptr ? MS::kSuccess : MS::kInvalidParameter;
    }
    return attribute != nullptr ? value : otherwise;
}

// A create that is refused makes nothing.
inline MObject refusedAttribute(MStatus* status)
{
    if (status != nullptr) {
        *status = MS::kInvalidParameter;
    }
    return MObject();
}

}  // namespace host
