// Base class of the dependency node types that plug-ins register. The host
// creates an instance through the registered creator, attaches it to a node
// of the scene, calls postConstructor(), and later compute() whenever a dirty
// output of the node is read.
#pragma once

#include <maya/MTypes.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>

class MPlug;
class MPlugArray;
class MDataBlock;
class MDataHandle;
class MDGContext;

namespace host {
class DependNode;
}

class MPxNode {
public:
    enum Type {
        kDependNode,
        kLocatorNode,
        kDeformerNode,
        kManipContainer,
        kSurfaceShape,
        kFieldNode,
        kEmitterNode,
        kSpringNode,
        kIkSolverNode,
        kHardwareShader,
        kHwShaderNode,
        kTransformNode,
        kManipulatorNode,
        kLast
    };

    MPxNode();
    virtual ~MPxNode();

    virtual void postConstructor();
    // Called for a dirty output that someone reads. Answer
    // MStatus::kUnknownParameter for a plug the node does not compute.
    virtual MStatus compute(const MPlug& plug, MDataBlock& dataBlock);

    virtual bool getInternalValue(const MPlug& plug, MDataHandle& handle);
    virtual bool setInternalValue(const MPlug& plug, const MDataHandle& handle);
    virtual void copyInternalData(MPxNode* source);

    virtual MStatus legalConnection(const MPlug& plug, const MPlug& otherPlug, bool asSrc, bool& isLegal) const;
    virtual MStatus legalDisconnection(const MPlug& plug, const MPlug& otherPlug, bool asSrc, bool& isLegal) const;
    virtual MStatus connectionMade(const MPlug& plug, const MPlug& otherPlug, bool asSrc);
    virtual MStatus connectionBroken(const MPlug& plug, const MPlug& otherPlug, bool asSrc);
    virtual bool shouldSave(const MPlug& plug, bool& isSaving);

    virtual MTypeId typeId() const;
    virtual Type type() const;
    virtual bool isAbstractClass() const;

#if MAYA_API_VERSION >= 600
    virtual bool getInternalValueInContext(const MPlug& plug, MDataHandle& handle, MDGContext& context);
    virtual bool setInternalValueInContext(const MPlug& plug, const MDataHandle& handle, MDGContext& context);
    virtual MStatus setDependentsDirty(const MPlug& plugBeingDirtied, MPlugArray& affectedPlugs);
#endif

    // Only valid while a type's initialize function runs: the attribute
    // joins that type.
    static MStatus addAttribute(const MObject& attr);
    static MStatus attributeAffects(const MObject& whenChanges, const MObject& isAffected);

    // The scene node this instance belongs to; null until the host has
    // attached it, i.e. inside the creator and the constructor.
    MObject thisMObject() const;

private:
    MPxNode(const MPxNode&) = delete;
    MPxNode& operator=(const MPxNode&) = delete;

    friend class host::DependNode;
    host::DependNode* node_ = nullptr;
};
