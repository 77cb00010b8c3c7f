// Writing a plug as setAttr and MPlug::setValue do: the value is checked
// against the attribute and its connections, limited, stored, and what
// depends on it becomes dirty.
#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <string>

#include "depend_node.h"

namespace host {

// kFailure for a destination fed by a connection or an attribute that is
// not writable; kInvalidParameter for a value the attribute cannot hold.
// `error` gets the reason. Numbers are in the attribute's own unit
// (radians for angles) and are clamped to its limits.
MStatus writeNumber(DependNode& node, int attribute, double value, std::string& error);
MStatus writeText(DependNode& node, int attribute, const MString& value, std::string& error);
MStatus writeData(DependNode& node, int attribute, const MObject& data, std::string& error);

}  // namespace host
