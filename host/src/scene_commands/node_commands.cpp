/*
 * Implements the MEL commands that start a new scene and create, delete, rename, select, list and
 * query its nodes. Handlers parse flags, turn name arguments into shared node pointers with the
 * lookup helpers, and then act on the scene or answer with names. They share the scene's
 * selection: select edits it, createNode normally replaces it, delete and rename fall back on it
 * when names are left out, and ls can list from it. A handler returns false once an error was
 * reported, and registerNodeCommands binds each one to its command name.
 */
#include <mel/flags.h>
#include <mel/interpreter.h>

#include <algorithm>

#include "scene/builtin_types.h"
#include "command_support.h"
#include "scene/naming.h"
#include "scene/scene.h"
#include "command_groups.h"

namespace host {

namespace {

using mel::CommandCall;
using mel::Interpreter;
using mel::Value;

bool fileCommand(Interpreter& interp, const CommandCall& call, Value& result)
{
    static const std::vector<mel::FlagDef> flags = {
        {"new", "newFile", mel::FlagType::None, 0},
        {"f", "force", mel::FlagType::None, 0},
    };
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, flags, args, mel::kNoModes)) {
        return false;
    }
    // Without -newFile there is nothing to do, so the command fails. -force is accepted so that
    // the usual "file -f -new" parses, but its presence is not looked at: the scene is replaced
    // either way.
    if (!args.has("newFile")) {
        interp.error("file: the only action this host offers is -new.");
        return false;
    }
    newScene();
    result = Value::ofString("untitled");
    return true;
}

bool createNodeCommand(Interpreter& interp, const CommandCall& call, Value& result)
{
    static const std::vector<mel::FlagDef> flags = {
        {"n", "name", mel::FlagType::String, 1},
        {"p", "parent", mel::FlagType::String, 1},
        {"ss", "skipSelect", mel::FlagType::None, 0},
    };
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, flags, args, mel::kNoModes)) {
        return false;
    }
    const std::vector<std::string> names = mel::positionalNames(args);
    if (names.size() != 1) {
        interp.error("createNode: give one node type.");
        return false;
    }
    // The type is checked before the parent, so an unknown type is the error shown when both are
    // wrong.
    const std::shared_ptr<NodeType> type = findNodeType(names[0]);
    if (!type) {
        interp.error("Unknown object type: " + names[0]);
        return false;
    }
    // This pointer keeps the parent alive while createNode works with the raw pointer taken from
    // it. It stays null when no -parent was given.
    std::shared_ptr<DependNode> parent;
    if (args.has("parent")) {
        parent = findNodeOrReport(interp, args.text("parent", ""));
        if (!parent) {
            return false;
        }
    }
    // Failure is signalled by a null node, with the reason in created.error. An empty name means
    // that -name was not given.
    const Created created = createNode(type, args.text("name", ""), parent.get());
    if (!created.node) {
        interp.error("createNode: " + created.error);
        return false;
    }
    // The new node becomes the whole selection unless -skipSelect is present.
    if (!args.has("skipSelect")) {
        selectOnly(created.node);
    }
    result = Value::ofString(displayName(*created.node));
    return true;
}

bool deleteCommand(Interpreter& interp, const CommandCall& call, Value&)
{
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, {}, args, mel::kNoModes)) {
        return false;
    }
    std::vector<std::shared_ptr<DependNode>> nodes;
    const std::vector<std::string> names = mel::positionalNames(args);
    if (names.empty()) {
        // This is a copy of the selection, so the loop below walks a fixed list even if the
        // scene's selection changes while nodes are deleted. The shared pointers also keep each
        // node alive until the command ends.
        nodes = scene().selection;
        if (nodes.empty()) {
            interp.error("Not enough objects or values.");
            return false;
        }
    } else if (!matchEach(interp, names, nodes)) {
        return false;
    }
    // Nodes are deleted one by one in list order. The first refusal ends the command, and the
    // nodes before it stay deleted.
    for (const auto& node : nodes) {
        std::string error;
        if (!deleteNode(*node, error)) {
            interp.error(error);
            return false;
        }
    }
    return true;
}

bool renameCommand(Interpreter& interp, const CommandCall& call, Value& result)
{
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, {}, args, mel::kNoModes)) {
        return false;
    }
    const std::vector<std::string> names = mel::positionalNames(args);
    std::shared_ptr<DependNode> node;
    // With one name the first selected node is renamed; with two, the first name picks the node.
    // One name and an empty selection falls through to the error at the end.
    if (names.size() == 1 && !scene().selection.empty()) {
        node = scene().selection.front();
    } else if (names.size() == 2) {
        node = findNodeOrReport(interp, names[0]);
        if (!node) {
            return false;
        }
    } else {
        interp.error("Not enough objects or values.");
        return false;
    }
    std::string error;
    // The new name is the last argument in both forms, so names.back() serves "rename new" as well
    // as "rename old new".
    if (!renameNode(*node, names.back(), error)) {
        interp.error("rename: " + error);
        return false;
    }
    // The answer is read back from the node after the rename, not taken from the argument, so it
    // shows the name the node really has.
    result = Value::ofString(node->name);
    return true;
}

bool selectCommand(Interpreter& interp, const CommandCall& call, Value&)
{
    static const std::vector<mel::FlagDef> flags = {
        {"r", "replace", mel::FlagType::None, 0},   {"add", "add", mel::FlagType::None, 0},
        {"af", "addFirst", mel::FlagType::None, 0}, {"d", "deselect", mel::FlagType::None, 0},
        {"tgl", "toggle", mel::FlagType::None, 0},  {"cl", "clear", mel::FlagType::None, 0},
        {"ne", "noExpand", mel::FlagType::None, 0},
    };
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, flags, args, mel::kNoModes)) {
        return false;
    }
    // A reference, not a copy: every edit below changes the scene's selection directly.
    std::vector<std::shared_ptr<DependNode>>& selection = scene().selection;
    // Clearing comes first and ignores any names given with it.
    if (args.has("clear")) {
        selection.clear();
        return true;
    }
    std::vector<std::shared_ptr<DependNode>> nodes;
    // All names are resolved before the selection is touched, so a name that matches nothing
    // leaves it as it was.
    if (!matchEach(interp, mel::positionalNames(args), nodes)) {
        return false;
    }
    // Searches again on each call, because erasing or inserting invalidates iterators from an
    // earlier search.
    auto position = [&](const std::shared_ptr<DependNode>& node) {
        return std::find(selection.begin(), selection.end(), node);
    };
    // If several mode flags are given, the first branch that matches wins: deselect, then toggle,
    // then add or addFirst. With none of them the selection is replaced, so -replace needs no test
    // of its own.
    if (args.has("deselect")) {
        for (const auto& node : nodes) {
            auto found = position(node);
            if (found != selection.end()) {
                selection.erase(found);
            }
        }
    } else if (args.has("toggle")) {
        for (const auto& node : nodes) {
            auto found = position(node);
            if (found != selection.end()) {
                selection.erase(found);
            } else {
                selection.push_back(node);
            }
        }
    } else if (args.has("add") || args.has("addFirst")) {
        // With -add, a node already selected keeps its place. With -addFirst it is taken out and
        // put in again at the front.
        const bool first = args.has("addFirst");
        std::size_t at = 0;
        for (const auto& node : nodes) {
            auto found = position(node);
            if (found != selection.end()) {
                if (!first) {
                    continue;
                }
                selection.erase(found);
            }
            if (first) {
                // The counter keeps added nodes in the order they were named. With a, b, c
                // selected, addFirst of c and d first removes c and inserts it at 0, giving c, a,
                // b; d then goes in at 1, giving c, d, a, b.
                selection.insert(selection.begin() + static_cast<std::ptrdiff_t>(at++), node);
            } else {
                selection.push_back(node);
            }
        }
    } else {
        selection = nodes;
    }
    return true;
}

// Decides whether a node passes one -type filter of ls. An exact type name is tried first; after
// that, a few general names stand for groups of types, answered from the type's flags or the shape
// tests. An unknown name simply matches nothing.
bool typeMatches(const DependNode& node, const std::string& typeName)
{
    const NodeType& type = node.type();
    if (type.name == typeName) {
        return true;
    }
    if (typeName == "dagNode") {
        return type.dag;
    }
    if (typeName == "shape") {
        return type.shape;
    }
    if (typeName == "geometryShape" || typeName == "surfaceShape") {
        return isMeshShape(node) || isNurbsShape(node);
    }
    return false;
}

bool lsCommand(Interpreter& interp, const CommandCall& call, Value& result)
{
    static const std::vector<mel::FlagDef> flags = {
        {"sl", "selection", mel::FlagType::None, 0},
        {"typ", "type", mel::FlagType::String, 1},
        {"l", "long", mel::FlagType::None, 0},
        {"dag", "dag", mel::FlagType::None, 0},
        {"tr", "transforms", mel::FlagType::None, 0},
        {"s", "shapes", mel::FlagType::None, 0},
        {"o", "objectsOnly", mel::FlagType::None, 0},
        {"fl", "flatten", mel::FlagType::None, 0},
        {"sn", "shortNames", mel::FlagType::None, 0},
        {"io", "intermediateObjects", mel::FlagType::None, 0},
        {"ni", "noIntermediate", mel::FlagType::None, 0},
    };
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, flags, args, mel::kNoModes)) {
        return false;
    }
    // Candidates come from the selection or from the whole scene, and the result keeps their
    // order, whatever the order of the patterns.
    std::vector<std::shared_ptr<DependNode>> candidates = args.has("selection") ? scene().selection : scene().nodes;
    const std::vector<std::string> patterns = mel::positionalNames(args);
    const std::vector<std::string> types = args.texts("type");
    std::vector<std::shared_ptr<DependNode>> listed;
    for (const auto& node : candidates) {
        if (!patterns.empty()) {
            // One matching pattern is enough. Each pattern is expanded again for every candidate,
            // so the cost grows with nodes times patterns.
            const bool named = std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
                const auto matched = matchNodes(pattern);
                return std::find(matched.begin(), matched.end(), node) != matched.end();
            });
            if (!named) {
                continue;
            }
        }
        // Several -type flags widen the list, since a node needs to match only one of them,
        // whereas the separate filters in this loop narrow it: a node must pass all that are
        // present.
        if (!types.empty() && std::none_of(types.begin(), types.end(),
                                           [&](const std::string& type) { return typeMatches(*node, type); })) {
            continue;
        }
        if ((args.has("dag") && !node->type().dag) || (args.has("transforms") && !isTransform(*node)) ||
            (args.has("shapes") && !node->type().shape)) {
            continue;
        }
        if ((args.has("intermediateObjects") && !isIntermediateObject(*node)) ||
            (args.has("noIntermediate") && isIntermediateObject(*node))) {
            continue;
        }
        listed.push_back(node);
    }
    const bool longNames = args.has("long") && !args.has("shortNames");
    result = nameList(listed, longNames);
    // -shortNames wins over -long and replaces the list built above with bare node names, which
    // need not be unique, unlike the paths nameList gives by default.
    if (args.has("shortNames")) {
        std::vector<std::string> names;
        for (const auto& node : listed) {
            names.push_back(node->name);
        }
        result = Value::ofStringArray(std::move(names));
    }
    return true;
}

bool objExistsCommand(Interpreter& interp, const CommandCall& call, Value& result)
{
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, {}, args, mel::kNoModes)) {
        return false;
    }
    const std::vector<std::string> names = mel::positionalNames(args);
    if (names.size() != 1) {
        interp.error("objExists: give one name.");
        return false;
    }
    const std::string& name = names[0];
    // A dot means an attribute is asked for. Without one the name may be a pattern, and a single
    // match is enough.
    const std::size_t dot = name.find('.');
    bool exists = false;
    if (dot == std::string::npos) {
        exists = !matchNodes(name).empty();
    } else {
        std::string error;
        const std::shared_ptr<DependNode> node = findNode(name.substr(0, dot), error);
        // The node is the text before the first dot and the attribute the text after the last, so
        // "a.b.c" looks for attribute c on node a. A failed node lookup answers 0 and its error
        // text is dropped, because a missing object is a normal answer here.
        exists = node && node->type().findAttribute(name.substr(name.rfind('.') + 1)) >= 0;
    }
    result = Value::ofInt(exists ? 1 : 0);
    return true;
}

bool nodeTypeCommand(Interpreter& interp, const CommandCall& call, Value& result)
{
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, {}, args, mel::kNoModes)) {
        return false;
    }
    const std::vector<std::string> names = mel::positionalNames(args);
    std::vector<std::shared_ptr<DependNode>> nodes;
    // The count is tested first, so findEach runs only for exactly one name. It reports its own
    // failure, which is why the inner block adds a message only for a wrong count.
    if (names.size() != 1 || !findEach(interp, names, nodes)) {
        if (names.size() != 1) {
            interp.error("nodeType: give one node.");
        }
        return false;
    }
    result = Value::ofString(nodes.front()->type().name);
    return true;
}

}  // namespace

void registerNodeCommands(Interpreter& interp)
{
    interp.defineCommand("file", fileCommand);
    interp.defineCommand("createNode", createNodeCommand);
    interp.defineCommand("delete", deleteCommand);
    interp.defineCommand("rename", renameCommand);
    interp.defineCommand("select", selectCommand);
    interp.defineCommand("ls", lsCommand);
    interp.defineCommand("objExists", objExistsCommand);
    interp.defineCommand("nodeType", nodeTypeCommand);
}

}  // namespace host
