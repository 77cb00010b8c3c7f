/*
 * Picks the one shape under a transform that is to be written, by testing each direct child for
 * being a mesh or NURBS surface that is not intermediate. A first pass counts the matches; a
 * second, run only when there are several, collects their names for the caller's message.
 */
#include "shape_choice.h"

#include <maya/MFn.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>

namespace {

// Non-const: older function sets take their object by plain reference.
bool isIntermediateObject(MObject node)
{
    MStatus status;
    MFnDependencyNode fn(node, &status);
    if (!status) {
        return false;
    }
    const MPlug plug = fn.findPlug("intermediateObject", &status);
    bool intermediate = false;
    // A node whose flag cannot be found or read counts as not intermediate, so it stays a
    // candidate.
    return status && plug.getValue(intermediate) && intermediate;
}

bool isWritable(MObject node)
{
    return (node.hasFn(MFn::kMesh) || node.hasFn(MFn::kNurbsSurface)) && !isIntermediateObject(node);
}

}  // namespace

MStatus extendToWrittenShape(MDagPath& path, MString& several)
{
    if (!path.hasFn(MFn::kTransform)) {
        return MStatus::kSuccess;
    }
    const unsigned int count = path.childCount();
    MObject chosen;
    unsigned int found = 0;
    for (unsigned int i = 0; i < count; ++i) {
        const MObject child = path.child(i);
        if (!isWritable(child)) {
            continue;
        }
        if (found == 0) {
            chosen = child;
        }
        ++found;
    }
    if (found == 1) {
        return path.push(chosen);
    }
    if (found > 1) {
        several = "";
        for (unsigned int i = 0; i < count; ++i) {
            const MObject child = path.child(i);
            if (!isWritable(child)) {
                continue;
            }
            // Each name is taken from a copy, so path still ends at the transform when the failure
            // is returned.
            MDagPath shape = path;
            shape.push(child);
            if (several.length() > 0) {
                several += ", ";
            }
            several += shape.partialPathName();
        }
        return MStatus::kFailure;
    }
    return MStatus::kSuccess;
}
