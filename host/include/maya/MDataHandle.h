// A node's value of one attribute inside compute(), as MDataBlock hands it
// out. Copies refer to the same value.
#pragma once

#include <maya/MTypes.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

namespace host {
class DependNode;
}

class MAPI_OPENMAYA MDataHandle {
public:
    MDataHandle() = default;

    // Numbers convert between the numeric kinds (to int toward zero).
    bool asBool() const;
    short asShort() const;
    // The value as read when called; writing through the reference does not
    // reach the node (use set()).
    int& asInt() const;
    long asLong() const;
    float asFloat() const;
    double asDouble() const;
    // The text of a string attribute; an empty string for anything else.
    MString& asString() const;
    // The data object of a mesh attribute; null when none was set.
    MObject asMesh() const;
    MObject data();

    void set(bool value);
    void set(short value);
    void set(int value);
    void set(long value);
    void set(float value);
    void set(double value);
    void set(const MString& value);
    // Mesh data for a mesh attribute; kInvalidParameter for anything else.
    MStatus set(const MObject& data);
    void setClean();

private:
    friend class MDataBlock;
    MDataHandle(host::DependNode* node, int attributeIndex) : node_(node), attribute_(attributeIndex) {}

    host::DependNode* node_ = nullptr;
    int attribute_ = -1;
    mutable int number_ = 0;
    void* reserved_ = NULL;
};
