#include <maya/MDagPath.h>

#include "scene/builtin_types.h"
#include "scene/depend_node.h"
#include "scene/naming.h"
#include "scene/transform_math.h"

namespace {

void report(MStatus* ReturnStatus, MStatus status)
{
    if (ReturnStatus != nullptr) {
        *ReturnStatus = status;
    }
}

// Resolves the handle and sets the status in one step. Callers must still test for null, and may
// overwrite the status if a later check fails.
host::DependNode* endNode(const MObject& node, MStatus* ReturnStatus)
{
    host::DependNode* found = host::liveNodeOf(node);
    report(ReturnStatus, found != nullptr ? MS::kSuccess : MS::kFailure);
    return found;
}

}  // namespace

MDagPath::MDagPath() : node_(new MObject) {}

MDagPath::MDagPath(const MDagPath& other) : node_(new MObject(*other.node_)) {}

MDagPath::~MDagPath()
{
    delete node_;
}

MDagPath& MDagPath::operator=(const MDagPath& other)
{
    *node_ = *other.node_;
    return *this;
}

bool MDagPath::operator==(const MDagPath& other) const
{
    return *node_ == *other.node_;
}

MStatus MDagPath::getAPathTo(const MObject& node, MDagPath& path)
{
    host::DependNode* found = host::liveNodeOf(node);
    if (found == nullptr || !found->type().dag) {
        return MS::kInvalidParameter;
    }
    (*path.node_) = node;
    return MS::kSuccess;
}

bool MDagPath::isValid(MStatus* ReturnStatus) const
{
    report(ReturnStatus, MS::kSuccess);
    return host::liveNodeOf((*node_)) != nullptr;
}

unsigned int MDagPath::length(MStatus* ReturnStatus) const
{
    host::DependNode* node = endNode((*node_), ReturnStatus);
    return node != nullptr ? static_cast<unsigned int>(host::pathLength(*node)) : 0u;
}

MStatus MDagPath::extendToShape()
{
    host::DependNode* node = host::liveNodeOf((*node_));
    if (node == nullptr) {
        return MS::kFailure;
    }
    if (node->type().shape) {
        return MS::kSuccess;
    }
    host::DependNode* onlyShape = nullptr;
    int shapes = 0;
    for (const auto& child : node->children) {
        if (child->type().shape) {
            onlyShape = child.get();
            ++shapes;
        }
    }
    if (shapes != 1) {
        return MS::kFailure;
    }
    (*node_) = onlyShape->self();
    return MS::kSuccess;
}

MStatus MDagPath::pop(unsigned int levels)
{
    host::DependNode* node = host::liveNodeOf((*node_));
    if (node == nullptr) {
        return MS::kFailure;
    }
    if (levels >= static_cast<unsigned int>(host::pathLength(*node))) {
        return MS::kInvalidParameter;
    }
    for (unsigned int i = 0; i < levels; ++i) {
        node = node->parent;
    }
    (*node_) = node->self();
    return MS::kSuccess;
}

MStatus MDagPath::push(const MObject& child)
{
    host::DependNode* node = host::liveNodeOf((*node_));
    host::DependNode* below = host::liveNodeOf(child);
    if (node == nullptr || below == nullptr || below->parent != node) {
        return MS::kInvalidParameter;
    }
    (*node_) = child;
    return MS::kSuccess;
}

unsigned int MDagPath::childCount(MStatus* ReturnStatus) const
{
    host::DependNode* node = endNode((*node_), ReturnStatus);
    return node != nullptr ? static_cast<unsigned int>(node->children.size()) : 0u;
}

MObject MDagPath::child(unsigned int index, MStatus* ReturnStatus) const
{
    host::DependNode* node = endNode((*node_), ReturnStatus);
    if (node == nullptr || index >= node->children.size()) {
        report(ReturnStatus, MS::kInvalidParameter);
        return MObject();
    }
    return node->children[index]->self();
}

MObject MDagPath::node(MStatus* ReturnStatus) const
{
    host::DependNode* node = endNode((*node_), ReturnStatus);
    return node != nullptr ? (*node_) : MObject();
}

MObject MDagPath::transform(MStatus* ReturnStatus) const
{
    host::DependNode* node = endNode((*node_), ReturnStatus);
    if (node == nullptr) {
        return MObject();
    }
    for (host::DependNode* at = node; at != nullptr; at = at->parent) {
        if (host::isTransform(*at)) {
            return at->self();
        }
    }
    report(ReturnStatus, MS::kInvalidParameter);
    return MObject();
}

MFn::Type MDagPath::apiType(MStatus* ReturnStatus) const
{
    host::DependNode* node = endNode((*node_), ReturnStatus);
    return node != nullptr ? node->apiType() : MFn::kInvalid;
}

bool MDagPath::hasFn(MFn::Type type, MStatus* ReturnStatus) const
{
    host::DependNode* node = endNode((*node_), ReturnStatus);
    return node != nullptr && node->hasFn(type);
}

MString MDagPath::fullPathName(MStatus* ReturnStatus) const
{
    host::DependNode* node = endNode((*node_), ReturnStatus);
    return node != nullptr ? MString(host::fullPathName(*node).c_str()) : MString();
}

MString MDagPath::partialPathName(MStatus* ReturnStatus) const
{
    host::DependNode* node = endNode((*node_), ReturnStatus);
    return node != nullptr ? MString(host::partialPathName(*node).c_str()) : MString();
}

MMatrix MDagPath::inclusiveMatrix(MStatus* ReturnStatus) const
{
    host::DependNode* node = endNode((*node_), ReturnStatus);
    return node != nullptr ? host::inclusiveMatrix(*node) : MMatrix();
}

MMatrix MDagPath::exclusiveMatrix(MStatus* ReturnStatus) const
{
    host::DependNode* node = endNode((*node_), ReturnStatus);
    return node != nullptr ? host::exclusiveMatrix(*node) : MMatrix();
}
