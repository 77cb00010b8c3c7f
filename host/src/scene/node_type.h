// A node type as the scene knows it: the host's own types and those that
// plug-ins register, with their attributes and which inputs affect which
// outputs.
#pragma once

#include "scene/plugin_abi.h"

#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>

#include <memory>
#include <string>
#include <vector>

#include "attribute.h"
#include "node_types.h"

namespace host {

class DependNode;

// How a host type computes an output of one of its nodes.
using BuiltinCompute = MStatus (*)(DependNode& node, int attribute);

struct NodeType {
    std::string name;
    MTypeId id;
    MFn::Type apiType = MFn::kDependencyNode;
    std::vector<MFn::Type> compatible;  // further types hasFn answers for
    bool dag = false;
    bool shape = false;
    // Stems of the names new nodes get ("transform" -> "transform1"). A
    // shape made without a parent gets a transform named by transformStem.
    std::string nameStem;
    std::string transformStem;

    // Plug-in types.
    bool fromPlugin = false;
    MCreatorFunction creator = nullptr;
    PluginAbi abi = PluginAbi::Native;  // how its plug-in's code is called
    MPxNode::Type kind = MPxNode::kDependNode;
    MObject plugin;
    std::string classification;

    // Every attribute, children of compounds included; an attribute's index
    // is its place here.
    std::vector<std::shared_ptr<Attribute>> attributes;
    std::vector<std::vector<int>> affects;  // inputs -> the outputs they affect
    std::vector<bool> computed;             // outputs, dirty until computed
    BuiltinCompute compute = nullptr;

    // Adds an attribute with its children; kFailure when it already belongs
    // to a type or its long or short name is taken.
    MStatus addAttribute(const std::shared_ptr<Attribute>& attribute);
    MStatus addAffects(int input, int output);
    // By long or short name; -1 when there is none.
    int findAttribute(const std::string& name) const;
    bool isA(MFn::Type type) const;
};

// The registered type of that name or id; nullptr when none.
std::shared_ptr<NodeType> findNodeType(const std::string& name);
std::shared_ptr<NodeType> findNodeType(const MTypeId& id);

// The host's own types (transform, mesh, nurbsSurface, camera, time).
std::vector<std::shared_ptr<NodeType>> makeBuiltinTypes();

}  // namespace host
