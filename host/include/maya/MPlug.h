// One attribute of one node. Reading a plug evaluates it: a connected input
// pulls from its source, a dirty output is computed first.
#pragma once

#include <maya/MTypes.h>
#include <maya/MDGContext.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MAPI_OPENMAYA MPlug {
public:
    MPlug();
    MPlug(const MObject& node, const MObject& attribute);
    MPlug(const MPlug& other);
    ~MPlug();
    MPlug& operator=(const MPlug& other);

    bool isNull(MStatus* ReturnStatus = NULL) const;
    MObject attribute(MStatus* ReturnStatus = NULL) const;
    MObject node(MStatus* ReturnStatus = NULL) const;
    // "node.shortName".
    MString name(MStatus* ReturnStatus = NULL) const;
    // The attribute's short name (long with useLongNames), led by the node's
    // name and a dot with includeNodeName.
    MString partialName(bool includeNodeName = false, bool includeNonMandatoryIndices = false,
                        bool includeInstancedIndices = false, bool useAlias = false, bool useFullAttributePath = false,
                        bool useLongNames = false, MStatus* ReturnStatus = NULL) const;

    // A plug stands for its attribute: `plug == MyNode::outMesh`.
    bool operator==(const MObject& attribute) const;
    bool operator!=(const MObject& attribute) const;
    bool operator==(const MPlug& other) const;
    bool operator!=(const MPlug& other) const;

    // True when the plug has an incoming or outgoing connection.
    bool isConnected(MStatus* ReturnStatus = NULL) const;

    // Reads evaluate the plug. A failed evaluation (a compute that failed,
    // upstream or here) reports its status and gives the value the plug
    // held before, or the attribute's default.
    int asInt(MStatus* ReturnStatus = NULL) const;
    double asDouble(MStatus* ReturnStatus = NULL) const;
    bool asBool(MStatus* ReturnStatus = NULL) const;
    MString asString(MStatus* ReturnStatus = NULL) const;
    MObject asMObject(MStatus* ReturnStatus = NULL) const;
    // The value in the normal context; another time is not evaluated here
    // (kInvalidParameter, `value` untouched).
    MStatus getValue(int& value, MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(double& value, MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(bool& value, MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(MString& value, MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(MObject& value, MDGContext& context = MDGContext::fsNormal) const;

    // Sets the plug as setAttr does (a minimum clamps) and dirties what it
    // affects. kFailure for a connected destination or a non-writable
    // attribute, kInvalidParameter for a value of the wrong kind.
    MStatus setValue(int value);
    MStatus setValue(double value);
    MStatus setValue(bool value);
    MStatus setValue(const MString& value);
    MStatus setValue(const char* value);
    MStatus setValue(const MObject& data);

private:
    struct Ends;
    Ends* ends_;
    void* reserved_;
};
