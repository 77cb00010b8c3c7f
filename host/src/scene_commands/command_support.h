// What the scene commands share: finding the nodes, plugs and components
// their arguments name, the selection, and the names they answer with.
#pragma once

#include <mel/value.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/depend_node.h"

namespace mel {
class Interpreter;
}

namespace host {

// The one node `name` picks; nullptr once the reason it picks none (or
// more than one) is reported.
std::shared_ptr<DependNode> findNodeOrReport(mel::Interpreter& interp, const std::string& name);
// Each name must pick exactly one node; otherwise the error is reported and
// the result is false.
bool findEach(mel::Interpreter& interp, const std::vector<std::string>& names,
              std::vector<std::shared_ptr<DependNode>>& nodes);
// Every node each pattern ('*', '?') matches, at least one per pattern; a
// plain name must pick exactly one node, as findEach asks.
bool matchEach(mel::Interpreter& interp, const std::vector<std::string>& patterns,
               std::vector<std::shared_ptr<DependNode>>& nodes);
// The named nodes, or the selection when no names are given; an error when
// that leaves nothing.
bool namedOrSelected(mel::Interpreter& interp, const std::vector<std::string>& names,
                     std::vector<std::shared_ptr<DependNode>>& nodes);

void selectOnly(const std::shared_ptr<DependNode>& node);

// "node.attribute": the node and the attribute's index.
struct PlugRef {
    std::shared_ptr<DependNode> node;
    int attribute = -1;
};
// Reports "No object matches name: ..." for a node or attribute that is not
// there.
bool resolvePlug(mel::Interpreter& interp, const std::string& text, PlugRef& plug);

// "shape.vtx[3]" or "surface.cv[1][2]", a transform standing for its one
// shape of the right kind.
struct ComponentRef {
    std::shared_ptr<DependNode> shape;
    bool isCV = false;  // cv[u][v] of a NURBS surface, else vtx[i] of a mesh
    int index = 0;      // vtx index, or u
    int indexV = 0;
};
bool resolveComponent(mel::Interpreter& interp, const std::string& text, ComponentRef& component);

// The name the scene commands answer with: the shortest unique path.
std::string displayName(const DependNode& node);
mel::Value nameList(const std::vector<std::shared_ptr<DependNode>>& nodes, bool longNames);

}  // namespace host
