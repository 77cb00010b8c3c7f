/*
 * Implements move and xform, which read and write the translate, rotate and scale of transform
 * nodes. Both resolve their names to transforms with transformsOf, read the present values with
 * readTriple, work out a target in the transform's parent space, and store it with writeTriple.
 * World-space input is brought into parent space through the inverse of exclusiveMatrix. Rotations
 * are kept in radians on the node and given in degrees in MEL, so xform converts them in both
 * directions.
 */
#include <mel/flags.h>
#include <mel/interpreter.h>

#include <cmath>

#include "scene/builtin_types.h"
#include "command_support.h"
#include "scene/depend_graph.h"
#include "scene/plug_access.h"
#include "scene/scene.h"
#include "command_groups.h"
#include "scene/transform_math.h"

namespace host {

namespace {

using mel::CommandCall;
using mel::Interpreter;
using mel::Value;

// Multiply to go from stored radians to MEL degrees, divide to go back.
constexpr double kDegreesPerRadian = 57.295779513082320876798;

// The transforms the names (or the selection) stand for: a shape stands
// for its parent.
bool transformsOf(Interpreter& interp, const std::string& command, const std::vector<std::string>& names,
                  std::vector<DependNode*>& transforms)
{
    // All names are checked for a dot before any lookup, so a component or attribute is refused
    // with its own message.
    for (const std::string& name : names) {
        if (name.find('.') != std::string::npos) {
            interp.error(command + ": components and attributes cannot be transformed here: " + name);
            return false;
        }
    }
    std::vector<std::shared_ptr<DependNode>> nodes;
    if (!namedOrSelected(interp, names, nodes)) {
        return false;
    }
    for (const auto& node : nodes) {
        DependNode* transform = node.get();
        // Steps up one level only; if the direct parent is not a transform either, the command
        // fails below.
        if (!isTransform(*transform) && transform->parent != nullptr) {
            transform = transform->parent;
        }
        if (!isTransform(*transform)) {
            interp.error(command + ": '" + node->name + "' is not a transform.");
            return false;
        }
        // The shared pointers in `nodes` end with this function, so these raw pointers stay valid
        // only as long as the scene keeps the nodes. Use them before anything is deleted.
        transforms.push_back(transform);
    }
    return true;
}

// Relies on the attribute layout: the x, y and z children directly follow their compound, at
// compound + 1 to compound + 3.
MVector readTriple(DependNode& transform, int compound)
{
    double values[3];
    for (int axis = 0; axis < 3; ++axis) {
        // Evaluating first brings the value up to date, for example when a connection drives it,
        // before number() reads it.
        evaluate(transform, compound + 1 + axis);
        values[axis] = transform.number(compound + 1 + axis);
    }
    return MVector(values);
}

// Writes the axes one by one and stops at the first failure, so x may already be changed when y is
// refused.
bool writeTriple(Interpreter& interp, const std::string& command, DependNode& transform, int compound,
                 const MVector& value)
{
    for (int axis = 0; axis < 3; ++axis) {
        std::string error;
        if (!writeNumber(transform, compound + 1 + axis, value[static_cast<unsigned int>(axis)], error)) {
            interp.error(command + ": " + error);
            return false;
        }
    }
    return true;
}

// The translate that puts the transform's origin at `world`.
MVector translateForWorld(DependNode& transform, const MPoint& world)
{
    // Undoes everything above the transform. Under a parent moved to x = 10 without rotation or
    // scale, a world x of 12 becomes a translate of 2.
    const MPoint local = world * exclusiveMatrix(transform).inverse();
    return MVector(local.x, local.y, local.z);
}

// Builds a matrix from the rotate values alone; zero translation and unit scale keep the other
// parts from affecting vectors multiplied by it.
MMatrix rotationOf(DependNode& transform)
{
    const double none[3] = {0.0, 0.0, 0.0};
    const double unit[3] = {1.0, 1.0, 1.0};
    const MVector rotate = readTriple(transform, transform_attr::rotate);
    const double angles[3] = {rotate.x, rotate.y, rotate.z};
    return composeTransform(none, angles, unit);
}

// Expects three numbers first and takes whatever follows as node names. Without a space flag the
// values are in world space.
bool moveCommand(Interpreter& interp, const CommandCall& call, Value&)
{
    static const std::vector<mel::FlagDef> flags = {
        {"r", "relative", mel::FlagType::None, 0},    {"a", "absolute", mel::FlagType::None, 0},
        {"ws", "worldSpace", mel::FlagType::None, 0}, {"os", "objectSpace", mel::FlagType::None, 0},
        {"ls", "localSpace", mel::FlagType::None, 0},
    };
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, flags, args, mel::kNoModes)) {
        return false;
    }
    const std::vector<Value>& positional = args.positional();
    double delta[3];
    for (std::size_t i = 0; i < 3; ++i) {
        // The size test comes first, so a call with fewer than three arguments reports an error
        // instead of reading past the end.
        if (i >= positional.size() || !mel::numberValue(positional[i], delta[i])) {
            interp.error("move: give x, y and z first.");
            return false;
        }
    }
    std::vector<std::string> names;
    for (std::size_t i = 3; i < positional.size(); ++i) {
        // A name argument may be an array, such as the result of ls, and is flattened into the
        // list.
        if (positional[i].kind == mel::Kind::StringArray) {
            names.insert(names.end(), positional[i].sa.begin(), positional[i].sa.end());
        } else {
            names.push_back(positional[i].asString());
        }
    }
    std::vector<DependNode*> transforms;
    if (!transformsOf(interp, "move", names, transforms)) {
        return false;
    }
    // -absolute wins if both flags are given, and absolute is also the default.
    const bool relative = args.has("relative") && !args.has("absolute");
    const MVector offset(delta);
    for (DependNode* transform : transforms) {
        const MVector current = readTriple(*transform, transform_attr::translate);
        MVector target;
        if (args.has("localSpace")) {
            // Translate is already expressed in the parent's axes, so a local offset is added
            // without conversion.
            target = relative ? current + offset : offset;
        } else if (args.has("objectSpace")) {
            // A relative object-space offset follows the node's own axes. With a rotation of 180
            // degrees about Z, an offset of (1, 0, 0) moves it by (-1, 0, 0) in parent space.
            target = relative ? current + offset * rotationOf(*transform) : offset;
        } else if (relative) {
            // Turns the world offset into parent axes and units: under a parent scaled by 2, a
            // world offset of 4 adds 2 to translate.
            target = current + offset * exclusiveMatrix(*transform).inverse();
        } else {
            target = translateForWorld(*transform, MPoint(offset));
        }
        if (!writeTriple(interp, "move", *transform, transform_attr::translate, target)) {
            return false;
        }
    }
    return true;
}

// In query mode returns one property of the first transform; otherwise applies translation,
// rotation and scale, in that order, to every transform.
bool xformCommand(Interpreter& interp, const CommandCall& call, Value& result)
{
    static const std::vector<mel::FlagDef> flags = {
        {"t", "translation", mel::FlagType::Float, 3}, {"ro", "rotation", mel::FlagType::Float, 3},
        {"s", "scale", mel::FlagType::Float, 3},       {"m", "matrix", mel::FlagType::Float, 16},
        {"ws", "worldSpace", mel::FlagType::None, 0},  {"os", "objectSpace", mel::FlagType::None, 0},
        {"r", "relative", mel::FlagType::None, 0},     {"a", "absolute", mel::FlagType::None, 0},
    };
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, flags, args, mel::kQueryMode)) {
        return false;
    }
    std::vector<DependNode*> transforms;
    if (!transformsOf(interp, "xform", mel::positionalNames(args), transforms)) {
        return false;
    }
    const bool world = args.has("worldSpace");
    if (args.query()) {
        int asked = 0;
        for (const char* flag : {"translation", "rotation", "scale", "matrix"}) {
            asked += args.has(flag) ? 1 : 0;
        }
        // One query has one result array, so exactly one property must be asked for; none or
        // several are refused.
        if (asked != 1) {
            interp.error("xform: query one of -translation, -rotation, -scale or -matrix.");
            return false;
        }
        DependNode& transform = *transforms.front();
        std::vector<double> values;
        if (args.has("translation")) {
            const MVector t = readTriple(transform, transform_attr::translate);
            const MMatrix toWorld = inclusiveMatrix(transform);
            // World position is the fourth row of the inclusive matrix, which is where translation
            // sits for row vectors.
            values = world ? std::vector<double>{toWorld(3, 0), toWorld(3, 1), toWorld(3, 2)}
                           : std::vector<double>{t.x, t.y, t.z};
        } else if (args.has("matrix")) {
            const MMatrix matrix = world ? inclusiveMatrix(transform) : localMatrix(transform);
            // Gives 16 values row by row, which puts the translation at positions 12 to 14.
            for (unsigned int r = 0; r < 4; ++r) {
                for (unsigned int c = 0; c < 4; ++c) {
                    values.push_back(matrix(r, c));
                }
            }
        } else if (world) {
            interp.error("xform: -worldSpace queries of rotation and scale are not available in this host.");
            return false;
        } else if (args.has("rotation")) {
            const MVector r = readTriple(transform, transform_attr::rotate) * kDegreesPerRadian;
            values = {r.x, r.y, r.z};
        } else {
            const MVector s = readTriple(transform, transform_attr::scale);
            values = {s.x, s.y, s.z};
        }
        result = Value::ofFloatArray(std::move(values));
        return true;
    }

    // Both refusals come before the loop, so an unsupported combination fails without changing any
    // transform.
    if (args.has("matrix")) {
        interp.error("xform: -matrix can only be queried in this host.");
        return false;
    }
    if (world && (args.has("rotation") || args.has("scale"))) {
        interp.error("xform: -worldSpace applies to -translation only in this host.");
        return false;
    }
    const bool relative = args.has("relative") && !args.has("absolute");
    auto given = [&](const char* flag) {
        return MVector(args.numberAt(flag, 0, 0.0), args.numberAt(flag, 1, 0.0), args.numberAt(flag, 2, 0.0));
    };
    for (DependNode* transform : transforms) {
        if (args.has("translation")) {
            const MVector current = readTriple(*transform, transform_attr::translate);
            MVector target = given("translation");
            // Unlike move, xform treats the triple as parent-space values unless -worldSpace is
            // given.
            if (world) {
                target = relative ? current + target * exclusiveMatrix(*transform).inverse()
                                  : translateForWorld(*transform, MPoint(target));
            } else if (relative) {
                target += current;
            }
            if (!writeTriple(interp, "xform", *transform, transform_attr::translate, target)) {
                return false;
            }
        }
        if (args.has("rotation")) {
            // Converts to radians before adding the current value, so both sums are in the stored
            // unit; 90 degrees becomes about 1.5708.
            MVector target = given("rotation") / kDegreesPerRadian;
            if (relative) {
                target += readTriple(*transform, transform_attr::rotate);
            }
            if (!writeTriple(interp, "xform", *transform, transform_attr::rotate, target)) {
                return false;
            }
        }
        if (args.has("scale")) {
            MVector target = given("scale");
            // Relative scale multiplies per axis instead of adding: a current 2 and a given 3 make
            // 6, and 1 leaves an axis unchanged.
            if (relative) {
                const MVector current = readTriple(*transform, transform_attr::scale);
                target = MVector(current.x * target.x, current.y * target.y, current.z * target.z);
            }
            if (!writeTriple(interp, "xform", *transform, transform_attr::scale, target)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Adds both commands to the interpreter; registerSceneCommands calls this together with the other
// groups.
void registerTransformCommands(Interpreter& interp)
{
    interp.defineCommand("move", moveCommand);
    interp.defineCommand("xform", xformCommand);
}

}  // namespace host
