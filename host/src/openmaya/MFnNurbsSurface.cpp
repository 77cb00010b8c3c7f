#include <maya/MFnNurbsSurface.h>

#include <memory>

#include "scene/builtin_types.h"
#include "scene/shape_access.h"
#include "scene/transform_math.h"

namespace {

void report(MStatus* ReturnStatus, MStatus status)
{
    if (ReturnStatus != nullptr) {
        *ReturnStatus = status;
    }
}

const host::NurbsGeometry& emptySurface()
{
    // Static, because surfaceOf returns a reference to it that must outlive the call.
    static const host::NurbsGeometry empty;
    return empty;
}

// The surface the function set is attached to; an empty one, with a
// failure, when it is attached to nothing in the scene.
const host::NurbsGeometry& surfaceOf(const MObject& object, MStatus* ReturnStatus)
{
    const host::DependNode* node = host::liveNodeOf(object);
    if (node == nullptr || !host::isNurbsShape(*node)) {
        report(ReturnStatus, MS::kFailure);
        return emptySurface();
    }
    report(ReturnStatus, MS::kSuccess);
    // A shape that holds no surface yet counts as success and reads as the empty one. Otherwise
    // the reference points into the node's own data, so it should be used at once and not kept.
    return node->nurbs ? *node->nurbs : emptySurface();
}

MFnNurbsSurface::Form formOf(host::SurfaceForm form)
{
    switch (form) {
        case host::SurfaceForm::Open:
            return MFnNurbsSurface::kOpen;
        case host::SurfaceForm::Closed:
            return MFnNurbsSurface::kClosed;
        case host::SurfaceForm::Periodic:
            return MFnNurbsSurface::kPeriodic;
    }
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new form is not handled above.
    return MFnNurbsSurface::kInvalid;
}

}  // namespace

MFnNurbsSurface::MFnNurbsSurface(const MObject& surface, MStatus* ReturnStatus)
{
    report(ReturnStatus, setObject(surface));
}

MFnNurbsSurface::MFnNurbsSurface(const MDagPath& path, MStatus* ReturnStatus)
{
    report(ReturnStatus, setObject(path));
}

MFnNurbsSurface::~MFnNurbsSurface() = default;

MStatus MFnNurbsSurface::setObject(const MObject& surface)
{
    // The path is dropped before the check, so attaching by object bars world-space reads whether
    // it succeeds or fails.
    path_ = MDagPath();
    hasPath_ = false;
    const host::DependNode* node = host::liveNodeOf(surface);
    if (node == nullptr || !host::isNurbsShape(*node)) {
        object_ = MObject();
        return MS::kInvalidParameter;
    }
    object_ = surface;
    return MS::kSuccess;
}

MStatus MFnNurbsSurface::setObject(const MDagPath& path)
{
    const MStatus status = host::attachToShapeOfPath(path, host::isNurbsShape, object_, path_);
    // Set from the status, so it is true only after a successful attach by path.
    hasPath_ = static_cast<bool>(status);
    return status;
}

MObject MFnNurbsSurface::object(MStatus* ReturnStatus) const
{
    report(ReturnStatus, object_.isNull() ? MS::kFailure : MS::kSuccess);
    return object_;
}

int MFnNurbsSurface::numCVsInU(MStatus* ReturnStatus) const
{
    return surfaceOf(object_, ReturnStatus).cvsU;
}

int MFnNurbsSurface::numCVsInV(MStatus* ReturnStatus) const
{
    return surfaceOf(object_, ReturnStatus).cvsV;
}

int MFnNurbsSurface::numSpansInU(MStatus* ReturnStatus) const
{
    const host::NurbsGeometry& surface = surfaceOf(object_, ReturnStatus);
    // The CV count is tested first so that an empty surface reports 0 spans without asking
    // spansU().
    return surface.cvsU > 0 ? surface.spansU() : 0;
}

int MFnNurbsSurface::numSpansInV(MStatus* ReturnStatus) const
{
    const host::NurbsGeometry& surface = surfaceOf(object_, ReturnStatus);
    return surface.cvsV > 0 ? surface.spansV() : 0;
}

int MFnNurbsSurface::degreeU(MStatus* ReturnStatus) const
{
    return surfaceOf(object_, ReturnStatus).degreeU;
}

int MFnNurbsSurface::degreeV(MStatus* ReturnStatus) const
{
    return surfaceOf(object_, ReturnStatus).degreeV;
}

MFnNurbsSurface::Form MFnNurbsSurface::formInU(MStatus* ReturnStatus) const
{
    // A detached function set gives the form of the empty surface, not a special value, so only
    // the status shows the failure.
    return formOf(surfaceOf(object_, ReturnStatus).formU);
}

MFnNurbsSurface::Form MFnNurbsSurface::formInV(MStatus* ReturnStatus) const
{
    return formOf(surfaceOf(object_, ReturnStatus).formV);
}

MStatus MFnNurbsSurface::getCVs(MPointArray& array, MSpace::Space space) const
{
    if (space != MSpace::kWorld && space != MSpace::kObject && space != MSpace::kTransform) {
        return MS::kInvalidParameter;
    }
    if (space == MSpace::kWorld && !hasPath_) {
        return MS::kInvalidParameter;
    }
    MStatus status;
    const host::NurbsGeometry& surface = surfaceOf(object_, &status);
    if (!status) {
        return status;
    }
    MMatrix toWorld;
    if (space == MSpace::kWorld) {
        toWorld = host::inclusiveMatrix(*host::liveNodeOf(object_));
    }
    array.setLength(static_cast<unsigned int>(surface.cvs.size()));
    MPoint* out = array.length() ? &array[0] : nullptr;
    for (std::size_t i = 0; i < surface.cvs.size(); ++i) {
        out[i] = space == MSpace::kWorld ? surface.cvs[i] * toWorld : surface.cvs[i];
    }
    return MS::kSuccess;
}

MStatus MFnNurbsSurface::getCV(unsigned int indexU, unsigned int indexV, MPoint& point, MSpace::Space space) const
{
    MPointArray cvs;
    const MStatus status = getCVs(cvs, space);
    if (!status) {
        return status;
    }
    const unsigned int cvsU = static_cast<unsigned int>(numCVsInU());
    const unsigned int cvsV = static_cast<unsigned int>(numCVsInV());
    if (indexU >= cvsU || indexV >= cvsV) {
        return MS::kInvalidParameter;
    }
    point = cvs[indexU * cvsV + indexV];
    return MS::kSuccess;
}

MFnNurbsSurface::MFnNurbsSurface() = default;
