/*
 * Resolves the text arguments of scene commands into nodes, plugs and components, and turns nodes
 * back into names. Lookups go through findNodeOrReport, or matchNodes for patterns, and failures
 * are reported to the interpreter on the spot, so callers only need to return false. Node lists
 * are gathered without repeats in the order the names were given. When no names are given,
 * namedOrSelected falls back on the scene's selection, which selectOnly replaces.
 */
#include "command_support.h"

#include <mel/interpreter.h>

#include <algorithm>
#include <cctype>

#include "scene/builtin_types.h"
#include "scene/naming.h"
#include "scene/scene.h"

namespace host {

namespace {

// Keeps the order of first appearance and drops repeats, so a node named twice is acted on once.
void addUnique(std::vector<std::shared_ptr<DependNode>>& nodes, const std::shared_ptr<DependNode>& node)
{
    if (std::find(nodes.begin(), nodes.end(), node) == nodes.end()) {
        nodes.push_back(node);
    }
}

// "[12]" at `at`: the index and the place after it.
bool readIndex(const std::string& text, std::size_t& at, int& index)
{
    // Also covers a text without a bracket, where `at` arrives as npos. On failure both `at` and
    // `index` keep their values.
    if (at >= text.size() || text[at] != '[') {
        return false;
    }
    std::size_t end = at + 1;
    long long value = 0;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
        value = value * 10 + (text[end] - '0');
        // Checked after each digit, so `value` cannot overflow and the cast to int below is exact:
        // 2147483647 passes and 2147483648 is refused.
        if (value > 2147483647LL) {
            return false;
        }
        ++end;
    }
    // "[]" fails because no digit moved `end`; "[-1]" fails the same way, as the loop stops at the
    // sign.
    if (end == at + 1 || end >= text.size() || text[end] != ']') {
        return false;
    }
    index = static_cast<int>(value);
    // For "[12][3]" read from 0 this leaves 4, the second bracket, ready for another call.
    at = end + 1;
    return true;
}

// Gives the node itself when it is of the kind, else its one direct child that is; null when no
// child matches or several do.
DependNode* shapeBelow(DependNode& node, bool (*isKind)(const DependNode&))
{
    if (isKind(node)) {
        return &node;
    }
    DependNode* found = nullptr;
    for (const auto& child : node.children) {
        if (isKind(*child)) {
            if (found != nullptr) {
                return nullptr;
            }
            found = child.get();
        }
    }
    return found;
}

}  // namespace

std::shared_ptr<DependNode> findNodeOrReport(mel::Interpreter& interp, const std::string& name)
{
    std::string error;
    std::shared_ptr<DependNode> node = findNode(name, error);
    if (!node) {
        interp.error(error);
    }
    return node;
}

bool findEach(mel::Interpreter& interp, const std::vector<std::string>& names,
              std::vector<std::shared_ptr<DependNode>>& nodes)
{
    for (const std::string& name : names) {
        const std::shared_ptr<DependNode> node = findNodeOrReport(interp, name);
        if (!node) {
            return false;
        }
        // Adds to what `nodes` already holds, which lets matchEach call this once per plain name.
        // Nodes found before a bad name stay in the list.
        addUnique(nodes, node);
    }
    return true;
}

bool matchEach(mel::Interpreter& interp, const std::vector<std::string>& patterns,
               std::vector<std::shared_ptr<DependNode>>& nodes)
{
    for (const std::string& pattern : patterns) {
        // A plain name must be unambiguous; only a pattern picks several.
        if (pattern.find_first_of("*?") == std::string::npos) {
            if (!findEach(interp, {pattern}, nodes)) {
                return false;
            }
            continue;
        }
        const auto found = matchNodes(pattern);
        if (found.empty()) {
            interp.error("No object matches name: " + pattern);
            return false;
        }
        for (const auto& node : found) {
            addUnique(nodes, node);
        }
    }
    return true;
}

bool namedOrSelected(mel::Interpreter& interp, const std::vector<std::string>& names,
                     std::vector<std::shared_ptr<DependNode>>& nodes)
{
    if (names.empty()) {
        // The selection replaces the contents of `nodes`, while named nodes are added to them.
        nodes = scene().selection;
        if (nodes.empty()) {
            interp.error("Not enough objects or values.");
            return false;
        }
        return true;
    }
    return findEach(interp, names, nodes);
}

void selectOnly(const std::shared_ptr<DependNode>& node)
{
    scene().selection.assign(1, node);
}

bool resolvePlug(mel::Interpreter& interp, const std::string& text, PlugRef& plug)
{
    const std::size_t dot = text.find('.');
    // Refuses a missing dot and an empty name on either side, such as ".translate" or "pCube1.".
    if (dot == std::string::npos || dot == 0 || dot + 1 >= text.size()) {
        interp.error("No object matches name: " + text);
        return false;
    }
    const std::shared_ptr<DependNode> node = findNodeOrReport(interp, text.substr(0, dot));
    if (!node) {
        return false;
    }
    // "pCube1.translate.translateX" names the child by its own name.
    const std::size_t last = text.rfind('.');
    const int attribute = node->type().findAttribute(text.substr(last + 1));
    if (attribute < 0) {
        interp.error("No object matches name: " + text);
        return false;
    }
    // Filled once both parts are known, so a failure leaves `plug` as it was.
    plug.node = node;
    plug.attribute = attribute;
    return true;
}

bool resolveComponent(mel::Interpreter& interp, const std::string& text, ComponentRef& component)
{
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0) {
        interp.error("No object matches name: " + text);
        return false;
    }
    const std::shared_ptr<DependNode> node = findNodeOrReport(interp, text.substr(0, dot));
    if (!node) {
        return false;
    }
    const std::size_t bracket = text.find('[', dot);
    // In "surf.cv[1][2]" the dot is at 4 and the bracket at 7, which gives a length of 2 and the
    // kind "cv".
    const std::string kind = text.substr(dot + 1, bracket == std::string::npos ? std::string::npos : bracket - dot - 1);
    std::size_t at = bracket;
    bool parsed = false;
    DependNode* shape = nullptr;
    if (kind == "vtx") {
        shape = shapeBelow(*node, isMeshShape);
        // The text must end after the index, so "vtx[3][1]" is refused.
        parsed = readIndex(text, at, component.index) && at == text.size();
        component.isCV = false;
    } else if (kind == "cv") {
        shape = shapeBelow(*node, isNurbsShape);
        parsed = readIndex(text, at, component.index) && readIndex(text, at, component.indexV) && at == text.size();
        component.isCV = true;
    }
    // An unknown kind ends here too, as both variables keep their first values. `component` may be
    // partly written by now, so use it only after a true result.
    if (!parsed || shape == nullptr) {
        interp.error("No object matches name: " + text);
        return false;
    }
    // Shares ownership, so the shape lives at least as long as the reference to it. Whether the
    // shape has such an index is left to the caller.
    component.shape = shape->shared_from_this();
    return true;
}

std::string displayName(const DependNode& node)
{
    return partialPathName(node);
}

mel::Value nameList(const std::vector<std::shared_ptr<DependNode>>& nodes, bool longNames)
{
    std::vector<std::string> names;
    names.reserve(nodes.size());
    for (const auto& node : nodes) {
        names.push_back(longNames ? fullPathName(*node) : displayName(*node));
    }
    return mel::Value::ofStringArray(std::move(names));
}

}  // namespace host
