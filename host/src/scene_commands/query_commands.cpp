/*
 * Implements the read-only geometry queries: the position of one vertex or control vertex, and
 * element counts for polygon meshes. Both commands resolve names to shapes, fetch the current mesh
 * through currentMesh where a mesh is involved, and compute the answer from its arrays. Edges and
 * triangles are not read from stored counts but derived from the polygon lists by two helpers.
 * registerQueryCommands makes the commands available to an interpreter.
 */
#include <mel/flags.h>
#include <mel/interpreter.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "scene/builtin_types.h"
#include "command_support.h"
#include "command_groups.h"
#include "scene/transform_math.h"

namespace host {

namespace {

using mel::CommandCall;
using mel::Interpreter;
using mel::Value;

// Resolves the name to a shape plus an index, reads the point in the shape's own space, and
// converts it to world space if needed.
bool pointPositionCommand(Interpreter& interp, const CommandCall& call, Value& result)
{
    static const std::vector<mel::FlagDef> flags = {
        {"w", "world", mel::FlagType::None, 0},
        {"l", "local", mel::FlagType::None, 0},
    };
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, flags, args, mel::kNoModes)) {
        return false;
    }
    const std::vector<std::string> names = mel::positionalNames(args);
    if (names.size() != 1) {
        interp.error("pointPosition: give one vertex or control vertex.");
        return false;
    }
    ComponentRef component;
    if (!resolveComponent(interp, names[0], component)) {
        return false;
    }
    DependNode& shape = *component.shape;
    MPoint point;
    bool found = false;
    if (component.isCV) {
        const NurbsGeometry* surface = shape.nurbs.get();
        // Both indices must be in range before the grid is read. Control vertices lie in one array
        // with V running fastest: with cvsV of 4, the point at U 2, V 1 is element 2 * 4 + 1 = 9.
        if (surface != nullptr && component.index < surface->cvsU && component.indexV < surface->cvsV) {
            point = surface->cvs[static_cast<std::size_t>(component.index) * static_cast<std::size_t>(surface->cvsV) +
                                 static_cast<std::size_t>(component.indexV)];
            found = true;
        }
    } else {
        std::shared_ptr<const MeshGeometry> geometry;
        // The mesh has to be fetched before the index can be judged, since the vertex count comes
        // from it.
        currentMesh(shape, geometry);
        if (component.index < geometry->numVertices()) {
            point = geometry->points[static_cast<std::size_t>(component.index)];
            found = true;
        }
    }
    // A missing surface and an index out of range end in the same message, as if the component did
    // not exist.
    if (!found) {
        interp.error("No object matches name: " + names[0]);
        return false;
    }
    // World space unless -local alone is asked for.
    if (!args.has("local") || args.has("world")) {
        // Points are row vectors here, so the matrix stands on the right. Giving both -local and
        // -world yields world space.
        point = point * inclusiveMatrix(shape);
    }
    result = Value::ofFloatArray({point.x, point.y, point.z});
    return true;
}

// Collects every side of every polygon, then counts the distinct ones. A closed cube has 6 quads
// and so 24 sides; each edge is shared by two faces, which leaves 12.
int countEdges(const MeshGeometry& geometry)
{
    std::vector<std::pair<int, int>> edges;
    edges.reserve(geometry.polygonConnects.size());
    for (std::size_t polygon = 0; polygon < geometry.polygonCounts.size(); ++polygon) {
        const int start = geometry.polygonStarts[polygon];
        const int size = geometry.polygonCounts[polygon];
        for (int i = 0; i < size; ++i) {
            const int a = geometry.polygonConnects[static_cast<std::size_t>(start + i)];
            // The modulo closes the polygon: in a quad, corner 3 is joined to corner 0.
            const int b = geometry.polygonConnects[static_cast<std::size_t>(start + (i + 1) % size)];
            // Storing the smaller vertex first makes 3-7 and 7-3 the same edge, as neighbouring
            // faces usually run along it in opposite directions.
            edges.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
    // std::unique drops only adjacent duplicates, so the pairs must be sorted first.
    std::sort(edges.begin(), edges.end());
    return static_cast<int>(std::unique(edges.begin(), edges.end()) - edges.begin());
}

// A polygon with n corners splits into n - 2 triangles, so a quad counts 2 and a cube of six quads
// 12.
int countTriangles(const MeshGeometry& geometry)
{
    int triangles = 0;
    for (int size : geometry.polygonCounts) {
        triangles += size - 2;
    }
    return triangles;
}

// Sums each requested count over all the meshes and returns the totals in the order the flags were
// given. For one cube, `-f -v` gives 6 and 8.
bool polyEvaluateCommand(Interpreter& interp, const CommandCall& call, Value& result)
{
    static const std::vector<mel::FlagDef> flags = {
        {"v", "vertex", mel::FlagType::None, 0},   {"e", "edge", mel::FlagType::None, 0},
        {"f", "face", mel::FlagType::None, 0},     {"t", "triangle", mel::FlagType::None, 0},
        {"uv", "uvcoord", mel::FlagType::None, 0}, {"fv", "faceVertex", mel::FlagType::None, 0},
    };
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, flags, args, mel::kNoModes)) {
        return false;
    }
    if (args.order().empty()) {
        interp.error("polyEvaluate: give what to count (-v, -e, -f, -t, -uv or -fv).");
        return false;
    }
    std::vector<std::shared_ptr<DependNode>> nodes;
    if (!namedOrSelected(interp, mel::positionalNames(args), nodes)) {
        return false;
    }
    std::vector<std::shared_ptr<const MeshGeometry>> meshes;
    for (const auto& node : nodes) {
        DependNode* shape = node.get();
        // A node that is not a mesh itself stands for its first mesh child, so a transform can be
        // named in place of its shape. Further mesh children are not counted.
        if (!isMeshShape(*shape)) {
            shape = nullptr;
            for (const auto& child : node->children) {
                if (isMeshShape(*child)) {
                    shape = child.get();
                    break;
                }
            }
        }
        if (shape == nullptr) {
            interp.error("polyEvaluate: '" + node->name + "' is not a polygon mesh.");
            return false;
        }
        std::shared_ptr<const MeshGeometry> geometry;
        currentMesh(*shape, geometry);
        // Geometry is gathered once for all flags, and a node without a mesh fails the command
        // before anything is counted.
        meshes.push_back(std::move(geometry));
    }
    std::vector<int> counts;
    for (const std::string& flag : args.order()) {
        int total = 0;
        for (const auto& mesh : meshes) {
            if (flag == "vertex") {
                total += mesh->numVertices();
            } else if (flag == "edge") {
                total += countEdges(*mesh);
            } else if (flag == "face") {
                total += mesh->numPolygons();
            } else if (flag == "triangle") {
                total += countTriangles(*mesh);
            } else if (flag == "uvcoord") {
                total += mesh->numUVs();
            } else {
                total += mesh->numFaceVertices();
            }
        }
        counts.push_back(total);
    }
    // A single flag returns a plain int and several return an int array, so the result type
    // depends on the call.
    result = counts.size() == 1 ? Value::ofInt(counts.front()) : Value::ofIntArray(std::move(counts));
    return true;
}

}  // namespace

void registerQueryCommands(Interpreter& interp)
{
    interp.defineCommand("pointPosition", pointPositionCommand);
    interp.defineCommand("polyEvaluate", polyEvaluateCommand);
}

}  // namespace host
