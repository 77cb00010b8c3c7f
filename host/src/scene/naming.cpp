/*
 * Chooses, checks and resolves node names, using the scene's name index for exact names and its
 * node list for patterns. uniqueName lets DAG nodes share a name under different parents, while
 * freshName wants one that no node has at all. Because names can repeat, paths tell nodes apart:
 * partialPathName finds the shortest tail that is enough, and findNode insists on a single match.
 */
#include "naming.h"

#include <cctype>

#include "scene.h"

namespace host {

namespace {

bool nameTaken(const std::string& name, bool dag, const DependNode* parent, const DependNode* self)
{
    for (const DependNode* node : scene().names.named(name)) {
        if (node == self) {
            continue;
        }
        // Two nodes may share a name only if both are in the DAG and have different parents; root
        // nodes all have a null parent, so they clash with each other.
        if (!dag || !node->type().dag || node->parent == parent) {
            return true;
        }
    }
    return false;
}

bool nameUsed(const std::string& name)
{
    return scene().names.used(name);
}

std::size_t trailingDigitsStart(const std::string& name)
{
    std::size_t end = name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) {
        --end;
    }
    return end;
}

std::vector<std::string> pathComponents(const DependNode& node)
{
    std::vector<std::string> components;
    for (const DependNode* at = &node; at != nullptr; at = at->parent) {
        components.insert(components.begin(), at->name);
    }
    return components;
}

std::vector<std::string> splitPath(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        // Empty parts are kept, and even empty text gives one part, so callers can rely on the
        // first element.
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) {
            return parts;
        }
        start = bar + 1;
    }
}

// Do the node's last path components match `pattern` (all of them, from the
// root, when anchored)?
bool pathMatches(const DependNode& node, const std::vector<std::string>& pattern, bool anchored, bool glob)
{
    const std::vector<std::string> components = pathComponents(node);
    if (pattern.size() > components.size() || (anchored && pattern.size() != components.size())) {
        return false;
    }
    // Lines the pattern up with the end of the path: "b|c" against |a|b|c starts at offset 1.
    const std::size_t offset = components.size() - pattern.size();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::string& component = components[offset + i];
        if (glob ? !globMatch(pattern[i], component) : pattern[i] != component) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isValidNodeName(const std::string& name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    for (char c : name) {
        // The cast matters: passing a negative char to isalnum is undefined.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
            return false;
        }
    }
    return true;
}

std::string uniqueName(const std::string& requested, bool dag, const DependNode* parent, const DependNode* self)
{
    if (!nameTaken(requested, dag, parent, self)) {
        return requested;
    }
    // Numbering restarts at 1 rather than counting on: if "ball3" is taken, "ball1" is tried
    // first, then "ball2".
    const std::string base = requested.substr(0, trailingDigitsStart(requested));
    for (unsigned long number = 1;; ++number) {
        const std::string candidate = base + std::to_string(number);
        if (!nameTaken(candidate, dag, parent, self)) {
            return candidate;
        }
    }
}

bool renameNode(DependNode& node, const std::string& requested, std::string& error)
{
    if (!isValidNodeName(requested)) {
        error = "Invalid name '" + requested + "'.";
        return false;
    }
    if (node.isDefault) {
        error = "Cannot rename locked node '" + node.name + "'.";
        return false;
    }
    // The node itself is left out of the clash test, so renaming it to its present name succeeds
    // and adds no number.
    const std::string name = uniqueName(requested, node.type().dag, node.parent, &node);
    // The index finds the node under its old name, so it must leave before the name is changed and
    // join again after.
    if (node.inScene) {
        scene().names.remove(node);
    }
    node.name = name;
    if (node.inScene) {
        scene().names.add(node);
    }
    return true;
}

std::string autoName(const std::string& stem)
{
    return scene().names.lowestFreeName(stem);
}

std::string freshName(const std::string& wanted)
{
    if (!nameUsed(wanted)) {
        return wanted;
    }
    // The old number is dropped: a used "ball5" becomes "ball" plus the lowest free number.
    return autoName(wanted.substr(0, trailingDigitsStart(wanted)));
}

std::string shapeNameFor(const std::string& transformName)
{
    const std::size_t digits = trailingDigitsStart(transformName);
    // The number stays last: "ball12" gives "ballShape12".
    return transformName.substr(0, digits) + "Shape" + transformName.substr(digits);
}

bool globMatch(const std::string& pattern, const std::string& text)
{
    // Iterative matching with one backtrack point: linear in practice and
    // never recursive, whatever the pattern.
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::string::npos;
    std::size_t resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first stands for nothing; `resume` marks where its run of text begins. A
            // later star replaces an earlier one, which never needs another try.
            star = p++;
            resume = t;
        } else if (star != std::string::npos) {
            // On a mismatch the latest star takes one more character and matching restarts behind
            // it. For "a*c" and "abcc" it takes "b", then "bc", and the final "c" matches.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // With the text used up, only stars can still match, as they accept nothing.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

std::string fullPathName(const DependNode& node)
{
    if (!node.type().dag) {
        return node.name;
    }
    std::string path;
    for (const std::string& component : pathComponents(node)) {
        path += "|" + component;
    }
    return path;
}

std::string partialPathName(const DependNode& node)
{
    if (!node.type().dag) {
        return node.name;
    }
    const std::vector<std::string> components = pathComponents(node);
    // Only nodes of the same name can end in the same tail.
    const std::vector<DependNode*>& sameName = scene().names.named(node.name);
    for (std::size_t length = 1; length <= components.size(); ++length) {
        const std::vector<std::string> tail(components.end() - static_cast<std::ptrdiff_t>(length), components.end());
        int matches = 0;
        for (const DependNode* other : sameName) {
            if (other->type().dag && pathMatches(*other, tail, false, false)) {
                ++matches;
            }
        }
        // The count normally includes the node itself, so 1 means unique; 0 occurs for a node that
        // is not in the index. With |a|x and |b|x, "x" matches twice, so the first is called
        // "a|x".
        if (matches <= 1) {
            std::string name;
            for (const std::string& component : tail) {
                name += (name.empty() ? "" : "|") + component;
            }
            return name;
        }
    }
    // Reached when even the whole path is the tail of a deeper one: |x beside |a|x. The leading
    // bar then settles it.
    return fullPathName(node);
}

int pathLength(const DependNode& node)
{
    int length = 0;
    for (const DependNode* at = &node; at != nullptr; at = at->parent) {
        ++length;
    }
    return length;
}

std::vector<std::shared_ptr<DependNode>> matchNodes(const std::string& text)
{
    std::vector<std::shared_ptr<DependNode>> found;
    if (text.empty()) {
        return found;
    }
    const bool anchored = text[0] == '|';
    const std::vector<std::string> pattern = splitPath(anchored ? text.substr(1) : text);
    const bool isPath = anchored || pattern.size() > 1;
    for (const auto& node : scene().nodes) {
        // A path can match only DAG nodes, a bare name any node. "a|b" finds |a|b and |r|a|b,
        // while "|a|b" finds just the first.
        const bool matches = isPath ? node->type().dag && pathMatches(*node, pattern, anchored, true)
                                    : globMatch(pattern[0], node->name);
        if (matches) {
            found.push_back(node);
        }
    }
    return found;
}

std::shared_ptr<DependNode> findNode(const std::string& text, std::string& error)
{
    // Patterns are accepted as long as they match exactly one node; `error` is written only on
    // failure.
    const std::vector<std::shared_ptr<DependNode>> found = matchNodes(text);
    if (found.empty()) {
        error = "No object matches name: " + text;
        return nullptr;
    }
    if (found.size() > 1) {
        error = "More than one object matches name: " + text;
        return nullptr;
    }
    return found.front();
}

}  // namespace host
