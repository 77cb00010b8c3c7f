// An attribute of a node type: its names, the kind of value it holds, its
// default and limits, and how it may be used.
#pragma once

#include <maya/MFn.h>
#include <maya/MFnData.h>
#include <maya/MFnNumericData.h>
#include <maya/MObject.h>

#include "foundation/object_access.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

struct NodeType;

enum class ValueKind {
    Bool,
    Int,  // byte, char, short and int attributes alike
    Float,
    Double,
    Distance,  // a double in scene units (a translate component)
    Angle,     // radians inside, degrees in MEL
    Time,      // frames
    String,
    Mesh,      // a mesh data object
    Compound,  // only its children hold values
};

class Attribute : public ObjectBase {
public:
    Attribute(std::string longName, std::string shortName, ValueKind kind);

    MFn::Type apiType() const override;
    bool hasFn(MFn::Type type) const override;

    bool isNumber() const;
    // `value` held to the attribute's minimum and maximum, and truncated
    // toward zero for an integer kind.
    double limited(double value) const;
    // The MEL type name getAttr -type reports ("long", "double3", ...).
    std::string melTypeName() const;

    std::string longName;
    std::string shortName;
    ValueKind kind;
    MFnNumericData::Type numericType = MFnNumericData::kInvalid;
    MFnData::Type dataType = MFnData::kInvalid;

    double defaultNumber = 0.0;
    MObject defaultData;  // mesh data, or null
    bool hasMin = false;
    bool hasMax = false;
    double minValue = 0.0;
    double maxValue = 0.0;

    bool readable = true;
    bool writable = true;
    bool connectable = true;
    bool storable = true;
    bool keyable = false;
    bool hidden = false;

    std::vector<std::shared_ptr<Attribute>> children;
    Attribute* parent = nullptr;

    // Set when the attribute joins a node type: the type, and the place in
    // its list, which is also the place of the value in each node.
    NodeType* owner = nullptr;
    int index = -1;
};

// The attribute an MObject refers to; nullptr for anything else.
Attribute* attributeOf(const MObject& object);

// Integer kinds deliver numbers truncated toward zero, as the host's unit
// conversion does.
double toKind(ValueKind kind, double value);

}  // namespace host
