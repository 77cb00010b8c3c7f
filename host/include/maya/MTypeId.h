// The number that identifies a node type across files and plug-ins.
#pragma once

#include <maya/MTypes.h>
#include <maya/MStatus.h>

class MAPI_OPENMAYA MTypeId {
public:
    MTypeId();
    MTypeId(unsigned int id);
    // The old two-part form: a prefix and an id in the prefix's block of 256.
    MTypeId(unsigned int prefix, unsigned int id);
    MTypeId(const MTypeId& other);
    ~MTypeId();
    MTypeId& operator=(const MTypeId& other);

    unsigned int id(MStatus* ReturnStatus = NULL) const;
    bool operator==(const MTypeId& other) const;
    bool operator!=(const MTypeId& other) const;

private:
    unsigned int id_;
};
