#include "builtin_types.h"

#include <maya/MTime.h>

#include <utility>

#include "depend_graph.h"
#include "scene.h"

namespace host {

const char* const kTransformType = "transform";
const char* const kMeshType = "mesh";
const char* const kNurbsSurfaceType = "nurbsSurface";
const char* const kCameraType = "camera";
const char* const kTimeType = "time";
const char* const kIntermediateObject = "intermediateObject";

namespace {

// Only Bool gets kBoolean; Distance, Angle and the other kinds passed here are all described as
// kDouble, and the kind alone tells them apart.
std::shared_ptr<Attribute> number(const char* longName, const char* shortName, ValueKind kind, double defaultValue)
{
    auto attribute = std::make_shared<Attribute>(longName, shortName, kind);
    attribute->defaultNumber = defaultValue;
    attribute->numericType = kind == ValueKind::Bool ? MFnNumericData::kBoolean : MFnNumericData::kDouble;
    return attribute;
}

// translate, rotate and scale: three numbers under one name.
std::shared_ptr<Attribute> triple(const char* longName, const char* shortName, const char* const names[3][2],
                                  ValueKind kind, double defaultValue)
{
    auto compound = std::make_shared<Attribute>(longName, shortName, ValueKind::Compound);
    compound->numericType = MFnNumericData::k3Double;
    for (int i = 0; i < 3; ++i) {
        auto child = number(names[i][0], names[i][1], kind, defaultValue);
        child->keyable = true;
        // The compound owns its children through shared pointers, so the way back is a raw
        // pointer; a shared one would form a cycle that is never freed.
        child->parent = compound.get();
        compound->children.push_back(child);
    }
    compound->keyable = true;
    return compound;
}

std::shared_ptr<NodeType> dagType(const char* name, unsigned int id, MFn::Type apiType,
                                  std::vector<MFn::Type> compatible, const char* stem, bool shape)
{
    auto type = std::make_shared<NodeType>();
    type->name = name;
    type->id = MTypeId(id);
    type->apiType = apiType;
    // The caller lists only what is particular to the type; the two function sets common to DAG
    // nodes are appended here.
    type->compatible = std::move(compatible);
    type->compatible.push_back(MFn::kDagNode);
    type->compatible.push_back(MFn::kDependencyNode);
    type->dag = true;
    type->shape = shape;
    type->nameStem = stem;
    return type;
}

MStatus computeOutMesh(DependNode& node, int attribute)
{
    if (attribute != mesh_attr::outMesh) {
        return MS::kUnknownParameter;
    }
    std::shared_ptr<const MeshGeometry> geometry;
    // This evaluates inMesh first. On failure outMesh is left as it was and still dirty, so a
    // later read tries again.
    const MStatus status = currentMesh(node, geometry);
    if (!status) {
        return status;
    }
    PlugState& out = node.plug(mesh_attr::outMesh);
    // The new data object shares the const geometry, so passing a mesh on does not copy its
    // points.
    out.value.data = makeMeshData(std::move(geometry));
    out.hasValue = true;
    // Without this the plug would stay dirty and evaluate would call the compute at each read.
    out.dirty = false;
    return MS::kSuccess;
}

MStatus computeOutTime(DependNode& node, int attribute)
{
    if (attribute != time_attr::outTime) {
        return MS::kUnknownParameter;
    }
    // The scene keeps the time in film frames; the attribute speaks the
    // interface's unit, as MAnimControl does.
    PlugState& out = node.plug(time_attr::outTime);
    // Frame 48 at film's 24 frames per second is two seconds, so with a 30 frames per second
    // interface unit the plug holds 60.
    out.value.number = MTime(scene().currentFrame, MTime::kFilm).as(MTime::uiUnit());
    out.hasValue = true;
    out.dirty = false;
    return MS::kSuccess;
}

std::shared_ptr<NodeType> makeTransformType()
{
    static const char* const translateNames[3][2] = {{"translateX", "tx"}, {"translateY", "ty"}, {"translateZ", "tz"}};
    static const char* const rotateNames[3][2] = {{"rotateX", "rx"}, {"rotateY", "ry"}, {"rotateZ", "rz"}};
    static const char* const scaleNames[3][2] = {{"scaleX", "sx"}, {"scaleY", "sy"}, {"scaleZ", "sz"}};
    auto type = dagType(kTransformType, 0x5846524D, MFn::kTransform, {}, "transform", false);
    // The order fixes the indices. Each triple takes one place for itself and three for its
    // children: translate fills 0 to 3, rotate 4 to 7 and scale 8 to 11, which leaves 12 for
    // visibility.
    type->addAttribute(triple("translate", "t", translateNames, ValueKind::Distance, 0.0));
    type->addAttribute(triple("rotate", "r", rotateNames, ValueKind::Angle, 0.0));
    type->addAttribute(triple("scale", "s", scaleNames, ValueKind::Double, 1.0));
    auto visibility = number("visibility", "v", ValueKind::Bool, 1.0);
    visibility->keyable = true;
    type->addAttribute(visibility);
    return type;
}

std::shared_ptr<NodeType> makeMeshType()
{
    auto type = dagType(kMeshType, 0x444D5348, MFn::kMesh, {MFn::kSurface, MFn::kGeometric, MFn::kShape},
                        "polySurfaceShape", true);
    type->transformStem = "polySurface";
    auto inMesh = std::make_shared<Attribute>("inMesh", "i", ValueKind::Mesh);
    inMesh->dataType = MFnData::kMesh;
    inMesh->storable = false;
    auto outMesh = std::make_shared<Attribute>("outMesh", "o", ValueKind::Mesh);
    outMesh->dataType = MFnData::kMesh;
    outMesh->storable = false;
    // connectPlugs refuses an attribute that is not writable as a destination, so outMesh can only
    // feed other plugs.
    outMesh->writable = false;
    type->addAttribute(inMesh);
    type->addAttribute(outMesh);
    // Dirty marking follows this link: a change at inMesh also dirties outMesh and whatever is
    // connected to it.
    type->addAffects(mesh_attr::inMesh, mesh_attr::outMesh);
    type->compute = computeOutMesh;
    return type;
}

std::shared_ptr<NodeType> makeNurbsSurfaceType()
{
    auto type = dagType(kNurbsSurfaceType, 0x4E535246, MFn::kNurbsSurface,
                        {MFn::kSurface, MFn::kGeometric, MFn::kShape}, "nurbsSurfaceShape", true);
    type->transformStem = "nurbsSurface";
    return type;
}

std::shared_ptr<NodeType> makeCameraType()
{
    auto type = dagType(kCameraType, 0x4443414D, MFn::kCamera, {MFn::kShape}, "cameraShape", true);
    type->transformStem = "camera";
    type->addAttribute(number("focalLength", "fl", ValueKind::Double, 35.0));
    auto orthographic = number("orthographic", "o", ValueKind::Bool, 0.0);
    type->addAttribute(orthographic);
    return type;
}

std::shared_ptr<NodeType> makeTimeType()
{
    // Time has no place in the DAG, so the type is filled in by hand instead of through dagType.
    auto type = std::make_shared<NodeType>();
    type->name = kTimeType;
    type->id = MTypeId(0x54494D45);
    type->apiType = MFn::kTime;
    type->compatible = {MFn::kDependencyNode};
    type->nameStem = "time";
    auto outTime = std::make_shared<Attribute>("outTime", "o", ValueKind::Time);
    outTime->writable = false;
    outTime->storable = false;
    type->addAttribute(outTime);
    // No input affects outTime, so its entry is set directly. evaluate reads it to choose between
    // calling compute and merely clearing the dirty mark.
    type->computed[time_attr::outTime] = true;
    type->compute = computeOutTime;
    return type;
}

}  // namespace

std::vector<std::shared_ptr<NodeType>> makeBuiltinTypes()
{
    std::vector<std::shared_ptr<NodeType>> types = {makeTransformType(), makeMeshType(), makeNurbsSurfaceType(),
                                                    makeCameraType(), makeTimeType()};
    // Every DAG node may be an intermediate object: the shape a deformer or
    // skin reads, kept under the transform beside the shape it deforms.
    for (const auto& type : types) {
        if (type->dag) {
            type->addAttribute(number(kIntermediateObject, "io", ValueKind::Bool, 0.0));
        }
    }
    return types;
}

bool isIntermediateObject(const DependNode& node)
{
    const int attribute = node.type().findAttribute(kIntermediateObject);
    return attribute >= 0 && node.number(attribute) != 0.0;
}

bool isTransform(const DependNode& node)
{
    // The name must match exactly; another type does not count even if its API type is kTransform.
    return node.type().name == kTransformType;
}

bool isMeshShape(const DependNode& node)
{
    return node.type().name == kMeshType;
}

bool isNurbsShape(const DependNode& node)
{
    return node.type().name == kNurbsSurfaceType;
}

MStatus currentMesh(DependNode& shape, std::shared_ptr<const MeshGeometry>& geometry)
{
    const MStatus status = evaluate(shape, mesh_attr::inMesh);
    // The data is read even after a failed evaluation, because pull leaves the previous value in
    // place. A plug without mesh data gives the empty mesh.
    const MeshData* data = meshDataOf(shape.data(mesh_attr::inMesh));
    geometry = data != nullptr ? data->geometry : emptyMesh();
    return status;
}

void setShapeMesh(DependNode& shape, std::shared_ptr<const MeshGeometry> geometry)
{
    PlugValue value;
    value.data = makeMeshData(std::move(geometry));
    // This clears the dirty mark on inMesh and dirties its dependents, so outMesh is computed
    // afresh at its next read.
    assignValue(shape, mesh_attr::inMesh, value);
}

}  // namespace host
