// Function set for any node of the scene: its name, type and plugs, and the
// plug-in object behind a node of a plug-in type.
#pragma once

#include <maya/MTypes.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

class MPxNode;

class MAPI_OPENMAYA MFnDependencyNode {
public:
    MFnDependencyNode();
    // kInvalidParameter when `node` is not a node.
    MFnDependencyNode(const MObject& node, MStatus* ReturnStatus = NULL);
    virtual ~MFnDependencyNode();

    MStatus setObject(const MObject& node);
    MObject object(MStatus* ReturnStatus = NULL) const;

    // Makes a node of a registered type (creator and postConstructor run for
    // plug-in types) and attaches the function set to it. A shape gets a new
    // transform above it. Returns the new node; null on failure.
    MObject create(const MString& typeName, MStatus* ReturnStatus = NULL);
    MObject create(const MString& typeName, const MString& name, MStatus* ReturnStatus = NULL);

    MString name(MStatus* ReturnStatus = NULL) const;
    // Renames as the scene's unique naming allows and returns the name the
    // node got (a clash gets the next free number).
    MString setName(const MString& name, MStatus* ReturnStatus = NULL);
    MTypeId typeId(MStatus* ReturnStatus = NULL) const;
    MString typeName(MStatus* ReturnStatus = NULL) const;

    unsigned int attributeCount(MStatus* ReturnStatus = NULL) const;
    MObject attribute(unsigned int index, MStatus* ReturnStatus = NULL) const;
    // By long or short name.
    MObject attribute(const MString& attrName, MStatus* ReturnStatus = NULL) const;
    bool hasAttribute(const MString& attrName, MStatus* ReturnStatus = NULL) const;
    // The plug of an attribute by long or short name; a null plug and
    // kInvalidParameter when the node has no such attribute.
    MPlug findPlug(const MString& attrName, MStatus* ReturnStatus = NULL) const;
    MPlug findPlug(const MObject& attribute, MStatus* ReturnStatus = NULL) const;

    // The plug-in's object for a node of a plug-in type; NULL (kFailure)
    // for the host's own types.
    MPxNode* userNode(MStatus* ReturnStatus = NULL) const;

protected:
    MObject object_;

private:
    void* reserved_;
};
