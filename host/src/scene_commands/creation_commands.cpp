/*
 * Creates primitives and cameras from MEL. The handlers parse and check their arguments, have
 * makeObject create a transform with a shape below it, and then fill in the shape: geometry for
 * meshes and surfaces, attribute values for cameras. Checks come before makeObject because it
 * changes the scene and the selection, so a call refused for its arguments leaves both alone. The
 * results are display names, taken after creation because naming may have altered the requested
 * name.
 */
#include <mel/flags.h>
#include <mel/interpreter.h>

#include <cmath>
#include <memory>
#include <utility>

#include "scene/builtin_types.h"
#include "command_support.h"
#include "scene/depend_graph.h"
#include "scene/mesh_primitives.h"
#include "scene/naming.h"
#include "scene/nurbs_geometry.h"
#include "scene/plug_access.h"
#include "scene/scene.h"
#include "command_groups.h"

namespace host {

namespace {

using mel::CommandCall;
using mel::Interpreter;
using mel::Value;

// A transform with one new shape of `shapeType` below it, named after the
// transform as the host names primitives ("pCube3" / "pCubeShape3").
bool makeObject(Interpreter& interp, const std::string& command, const std::string& stem,
                const std::string& requestedName, const char* shapeType, Created& made)
{
    const std::string transformName = requestedName.empty() ? autoName(stem) : requestedName;
    // The transform is made before the shape because the shape's name is derived from the name the
    // transform really got, which can differ from the requested one.
    const Created transform = createNode(findNodeType(kTransformType), transformName, nullptr);
    if (!transform.node) {
        interp.error(command + ": " + transform.error);
        return false;
    }
    made = createNode(findNodeType(shapeType), freshName(shapeNameFor(transform.node->name)), transform.node.get());
    if (!made.node) {
        // A transform without its shape must not stay in the scene. The text from deleteNode is
        // dropped, since the failed creation is the error to show.
        std::string ignored;
        deleteNode(*transform.node, ignored);
        interp.error(command + ": " + made.error);
        return false;
    }
    // createNode was given a parent and so made no transform of its own; callers of makeObject
    // read this field for their result.
    made.transform = transform.node;
    // The transform becomes the whole selection; the shape is not selected.
    selectOnly(made.transform);
    return true;
}

bool positive(Interpreter& interp, const std::string& command, const char* flag, double value)
{
    // Comparing as !(value > 0.0) refuses NaN along with zero and negatives, and isfinite adds
    // infinity.
    if (!(value > 0.0) || !std::isfinite(value)) {
        interp.error(command + ": -" + flag + " must be greater than 0.");
        return false;
    }
    return true;
}

// -createUVs 0 makes none; the other layouts of the host all come out as
// its standard one here.
bool readCreateUVs(Interpreter& interp, const std::string& command, const mel::ParsedFlags& args, bool& withUVs)
{
    // Without the flag the value is 1, so UVs are made by default.
    const int createUVs = args.integerAt("createUVs", 0, 1);
    if (createUVs < 0 || createUVs > 4) {
        interp.error(command + ": -createUVs takes 0 to 4.");
        return false;
    }
    withUVs = createUVs != 0;
    return true;
}

bool polyCubeCommand(Interpreter& interp, const CommandCall& call, Value& result)
{
    static const std::vector<mel::FlagDef> flags = {
        {"w", "width", mel::FlagType::Float, 1},        {"h", "height", mel::FlagType::Float, 1},
        {"d", "depth", mel::FlagType::Float, 1},        {"sx", "subdivisionsX", mel::FlagType::Int, 1},
        {"sy", "subdivisionsY", mel::FlagType::Int, 1}, {"sz", "subdivisionsZ", mel::FlagType::Int, 1},
        {"cuv", "createUVs", mel::FlagType::Int, 1},    {"ch", "constructionHistory", mel::FlagType::Bool, 1},
        {"n", "name", mel::FlagType::String, 1},
    };
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, flags, args, mel::kNoModes)) {
        return false;
    }
    const double width = args.numberAt("width", 0, 1.0);
    const double height = args.numberAt("height", 0, 1.0);
    const double depth = args.numberAt("depth", 0, 1.0);
    if (!positive(interp, "polyCube", "width", width) || !positive(interp, "polyCube", "height", height) ||
        !positive(interp, "polyCube", "depth", depth)) {
        return false;
    }
    // makeCube takes no subdivision counts, so the flags are accepted for the value 1 alone; a
    // script that spells out that value still runs.
    for (const char* flag : {"subdivisionsX", "subdivisionsY", "subdivisionsZ"}) {
        if (args.integerAt(flag, 0, 1) != 1) {
            interp.error(std::string("polyCube: this host makes cubes of one face per side; -") + flag + " must be 1.");
            return false;
        }
    }
    bool withUVs = true;
    if (!readCreateUVs(interp, "polyCube", args, withUVs)) {
        return false;
    }
    Created made;
    if (!makeObject(interp, "polyCube", "pCube", args.text("name", ""), kMeshType, made)) {
        return false;
    }
    // Built from the checked sizes and handed over as shared const geometry, so those who hold it
    // cannot alter it through their pointer.
    setShapeMesh(*made.node, std::make_shared<const MeshGeometry>(makeCube(width, height, depth, withUVs)));
    result = Value::ofStringArray({displayName(*made.transform)});
    return true;
}

bool polyPlaneCommand(Interpreter& interp, const CommandCall& call, Value& result)
{
    static const std::vector<mel::FlagDef> flags = {
        {"w", "width", mel::FlagType::Float, 1},
        {"h", "height", mel::FlagType::Float, 1},
        {"sx", "subdivisionsX", mel::FlagType::Int, 1},
        {"sy", "subdivisionsY", mel::FlagType::Int, 1},
        {"sw", "subdivisionsWidth", mel::FlagType::Int, 1},
        {"sh", "subdivisionsHeight", mel::FlagType::Int, 1},
        {"cuv", "createUVs", mel::FlagType::Int, 1},
        {"ch", "constructionHistory", mel::FlagType::Bool, 1},
        {"n", "name", mel::FlagType::String, 1},
    };
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, flags, args, mel::kNoModes)) {
        return false;
    }
    const double width = args.numberAt("width", 0, 1.0);
    const double height = args.numberAt("height", 0, 1.0);
    if (!positive(interp, "polyPlane", "width", width) || !positive(interp, "polyPlane", "height", height)) {
        return false;
    }
    // The X and Y flags win over their Width and Height counterparts, and 10 applies when neither
    // is given: -sw 4 alone gives 4, while -sx 2 -sw 4 gives 2.
    const int subdivisionsX = args.integerAt("subdivisionsX", 0, args.integerAt("subdivisionsWidth", 0, 10));
    const int subdivisionsY = args.integerAt("subdivisionsY", 0, args.integerAt("subdivisionsHeight", 0, 10));
    // The product is taken in long long because two valid ints can overflow int: 100000 by 100000
    // is ten thousand million. The check must come before makePlane is asked for that many faces.
    if (subdivisionsX < 1 || subdivisionsY < 1 ||
        static_cast<long long>(subdivisionsX) * subdivisionsY > kMaxPlaneFaces) {
        interp.error("polyPlane: subdivisions must be at least 1, and at most " + std::to_string(kMaxPlaneFaces) +
                     " faces in all.");
        return false;
    }
    bool withUVs = true;
    if (!readCreateUVs(interp, "polyPlane", args, withUVs)) {
        return false;
    }
    Created made;
    if (!makeObject(interp, "polyPlane", "pPlane", args.text("name", ""), kMeshType, made)) {
        return false;
    }
    setShapeMesh(*made.node,
                 std::make_shared<const MeshGeometry>(makePlane(width, height, subdivisionsX, subdivisionsY, withUVs)));
    result = Value::ofStringArray({displayName(*made.transform)});
    return true;
}

// The rotation that turns +Y onto `axis` by the shortest way, applied to a
// point.
MPoint alongAxis(const MPoint& point, const MVector& axis)
{
    const MVector up(0.0, 1.0, 0.0);
    // Unit length is needed for the sine and cosine below. nurbsPlaneCommand has already refused
    // an axis too short to normalize.
    const MVector to = axis.normal();
    const MVector pivot = up ^ to;
    // Both vectors have unit length, so the cross product's length is the sine of the angle
    // between them and the dot product is its cosine.
    const double sine = pivot.length();
    const double cosine = up * to;
    const MVector p(point.x, point.y, point.z);
    // The axis lies along Y, so the cross product gives no direction to turn about. For +Y the
    // point stays; for -Y a half turn about X serves, taking (1, 2, 3) to (1, -2, -3).
    if (sine < 1e-12) {
        return cosine > 0.0 ? point : MPoint(p.x, -p.y, -p.z);
    }
    // Rodrigues' formula about the unit pivot.
    const MVector k = pivot / sine;
    // With the axis +X the pivot k is (0, 0, -1), the sine 1 and the cosine 0, so (0, 1, 0) turns
    // to (1, 0, 0).
    const MVector turned = p * cosine + (k ^ p) * sine + k * ((k * p) * (1.0 - cosine));
    return MPoint(turned.x, turned.y, turned.z);
}

bool nurbsPlaneCommand(Interpreter& interp, const CommandCall& call, Value& result)
{
    static const std::vector<mel::FlagDef> flags = {
        {"w", "width", mel::FlagType::Float, 1},  {"lr", "lengthRatio", mel::FlagType::Float, 1},
        {"u", "patchesU", mel::FlagType::Int, 1}, {"v", "patchesV", mel::FlagType::Int, 1},
        {"d", "degree", mel::FlagType::Int, 1},   {"ax", "axis", mel::FlagType::Float, 3},
        {"p", "pivot", mel::FlagType::Float, 3},  {"ch", "constructionHistory", mel::FlagType::Bool, 1},
        {"n", "name", mel::FlagType::String, 1},
    };
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, flags, args, mel::kNoModes)) {
        return false;
    }
    const double width = args.numberAt("width", 0, 1.0);
    const double lengthRatio = args.numberAt("lengthRatio", 0, 1.0);
    if (!positive(interp, "nurbsPlane", "width", width) ||
        !positive(interp, "nurbsPlane", "lengthRatio", lengthRatio)) {
        return false;
    }
    const int patchesU = args.integerAt("patchesU", 0, 1);
    const int patchesV = args.integerAt("patchesV", 0, 1);
    const int degree = args.integerAt("degree", 0, 3);
    // The limit holds for each direction by itself, unlike polyPlane's, which bounds the product.
    if (patchesU < 1 || patchesV < 1 || patchesU > kMaxPlanePatches || patchesV > kMaxPlanePatches) {
        interp.error("nurbsPlane: -patchesU and -patchesV take 1 to " + std::to_string(kMaxPlanePatches) + ".");
        return false;
    }
    if (degree < 1 || degree > kMaxDegree) {
        interp.error("nurbsPlane: -degree takes 1 to " + std::to_string(kMaxDegree) + ".");
        return false;
    }
    const MVector axis(args.numberAt("axis", 0, 0.0), args.numberAt("axis", 1, 1.0), args.numberAt("axis", 2, 0.0));
    // Tested before alongAxis normalizes the vector, as a zero axis has no direction to turn to.
    // Other lengths do not matter: (0, 5, 0) acts as (0, 1, 0).
    if (axis.length() < 1e-12) {
        interp.error("nurbsPlane: -axis must not be zero.");
        return false;
    }
    const MVector pivot(args.numberAt("pivot", 0, 0.0), args.numberAt("pivot", 1, 0.0), args.numberAt("pivot", 2, 0.0));

    // The length is given relative to the width: width 2 with lengthRatio 3 makes a plane of 2 by
    // 6.
    NurbsGeometry surface = makeNurbsPlane(width, width * lengthRatio, patchesU, patchesV, degree);
    for (MPoint& cv : surface.cvs) {
        // Turning comes first, about the origin, so the pivot offset is not itself turned. Both
        // are put into the control points, and the transform's own attributes are not touched.
        cv = alongAxis(cv, axis) + pivot;
    }
    Created made;
    if (!makeObject(interp, "nurbsPlane", "nurbsPlane", args.text("name", ""), kNurbsSurfaceType, made)) {
        return false;
    }
    // The surface is moved into shared const storage and set on the node's field directly, so
    // `surface` must not be used after this.
    made.node->nurbs = std::make_shared<const NurbsGeometry>(std::move(surface));
    result = Value::ofStringArray({displayName(*made.transform)});
    return true;
}

bool cameraCommand(Interpreter& interp, const CommandCall& call, Value& result)
{
    static const std::vector<mel::FlagDef> flags = {
        {"n", "name", mel::FlagType::String, 1},
        {"fl", "focalLength", mel::FlagType::Float, 1},
        {"o", "orthographic", mel::FlagType::Bool, 1},
    };
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, flags, args, mel::kNoModes)) {
        return false;
    }
    const double focalLength = args.numberAt("focalLength", 0, 35.0);
    if (!positive(interp, "camera", "focalLength", focalLength)) {
        return false;
    }
    Created made;
    if (!makeObject(interp, "camera", "camera", args.text("name", ""), kCameraType, made)) {
        return false;
    }
    std::string ignored;
    // A camera's settings are attributes rather than geometry, so they are written through plugs
    // once the node exists. The camera type must define both names, as the index found goes
    // straight to writeNumber.
    writeNumber(*made.node, made.node->type().findAttribute("focalLength"), focalLength, ignored);
    writeNumber(*made.node, made.node->type().findAttribute("orthographic"),
                args.boolean("orthographic", false) ? 1.0 : 0.0, ignored);
    // Two names come back here, the transform's and then the shape's, where the other creators
    // give the transform's alone.
    result = Value::ofStringArray({displayName(*made.transform), displayName(*made.node)});
    return true;
}

}  // namespace

// Makes the four creators callable by name. The handlers pass the same names on for their error
// texts, so keep the two in step.
void registerCreateCommands(Interpreter& interp)
{
    interp.defineCommand("polyCube", polyCubeCommand);
    interp.defineCommand("polyPlane", polyPlaneCommand);
    interp.defineCommand("nurbsPlane", nurbsPlaneCommand);
    interp.defineCommand("camera", cameraCommand);
}

}  // namespace host
