// A node of the scene: its type, name, the values of its attributes with
// their dirty state, its place in the DAG and, for a plug-in type, the
// plug-in's object.
#pragma once

#include <maya/MFn.h>
#include <maya/MObject.h>

#include "foundation/object_access.h"
#include <maya/MPxNode.h>
#include <maya/MString.h>

#include <memory>
#include <string>
#include <vector>

#include "node_type.h"
#include "nurbs_geometry.h"

namespace host {

struct PlugValue {
    double number = 0.0;
    MString text;
    MObject data;
};

struct PlugState {
    PlugValue value;
    bool hasValue = false;    // else the attribute's default applies
    bool dirty = false;       // must be pulled or computed before use
    bool evaluating = false;  // guards against cycles
};

class DependNode : public ObjectBase, public std::enable_shared_from_this<DependNode> {
public:
    DependNode(std::shared_ptr<NodeType> type, std::string name);
    ~DependNode() override;
    DependNode(const DependNode&) = delete;
    DependNode& operator=(const DependNode&) = delete;

    MFn::Type apiType() const override;
    bool hasFn(MFn::Type type) const override;

    const NodeType& type() const { return *type_; }
    const std::shared_ptr<NodeType>& typePointer() const { return type_; }
    const Attribute& attribute(int index) const { return *type_->attributes[static_cast<std::size_t>(index)]; }
    int attributeCount() const { return static_cast<int>(type_->attributes.size()); }
    MObject attributeObject(int index) const;
    // The index of the attribute `object` stands for on this node; -1 when
    // it is not one of this node's type.
    int attributeIndex(const MObject& object) const;
    MObject self() { return makeObject(shared_from_this()); }

    PlugState& plug(int index) { return plugs_[static_cast<std::size_t>(index)]; }
    const PlugState& plug(int index) const { return plugs_[static_cast<std::size_t>(index)]; }
    // The value held, else the default; no evaluation.
    double number(int index) const;
    const MString& text(int index) const;
    MObject data(int index) const;

    // Takes ownership of the plug-in's object and tells it its node.
    void attachUser(MPxNode* user);
    MPxNode* user() const { return user_; }
    // Runs the type's compute for one output: the plug-in's compute() or
    // the host type's own.
    MStatus compute(int index);
    // Leaves the scene: the plug-in's object is destroyed now, while its
    // library is surely loaded, even if MObjects of the node live on.
    void detach();

    std::string name;
    bool inScene = false;
    bool isDefault = false;  // time1 and the start-up cameras: not deletable
    DependNode* parent = nullptr;
    std::vector<std::shared_ptr<DependNode>> children;
    std::shared_ptr<const NurbsGeometry> nurbs;  // nurbsSurface shapes

private:
    std::shared_ptr<NodeType> type_;
    std::vector<PlugState> plugs_;
    MPxNode* user_ = nullptr;
};

// The node an MObject refers to; nullptr for anything else.
DependNode* nodeOf(const MObject& object);
// The same, only while the node is in the scene.
DependNode* liveNodeOf(const MObject& object);

}  // namespace host
