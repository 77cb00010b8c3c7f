/*
 * Implements the MEL commands that write, read, connect and disconnect node attributes. Each
 * handler parses its flags, has resolvePlug turn "node.attribute" text into a PlugRef, and then
 * passes the work to the node or the dependency graph. Numbers go in through setNumber and come
 * out through numberValue or toMel, so an angle changes unit once in each direction. Handlers
 * return false after an error was reported, and registerAttributeCommands binds them to their MEL
 * names.
 */
#include <mel/flags.h>
#include <mel/interpreter.h>

#include "command_support.h"
#include "scene/depend_graph.h"
#include "scene/plug_access.h"
#include "command_groups.h"

namespace host {

namespace {

using mel::CommandCall;
using mel::Interpreter;
using mel::Value;

// This is 180 / pi. fromMel divides by it and toMel multiplies by it, so both must use the same
// constant for a written angle to read back unchanged.
constexpr double kDegreesPerRadian = 57.295779513082320876798;

// MEL speaks degrees for angles; the plug holds radians.
double fromMel(const Attribute& attribute, double value)
{
    // An angle given as 90 is stored as 90 / 57.29578, about 1.5708. Values of any other kind pass
    // through unchanged.
    return attribute.kind == ValueKind::Angle ? value / kDegreesPerRadian : value;
}

double toMel(const Attribute& attribute, double value)
{
    return attribute.kind == ValueKind::Angle ? value * kDegreesPerRadian : value;
}

// Int and Bool plugs answer with an integer, the other kinds with a float. The cast drops the
// fraction toward zero, so a stored 2.9 would read as 2. It skips toMel because neither of these
// kinds is an angle.
Value numberValue(const Attribute& attribute, double value)
{
    if (attribute.kind == ValueKind::Int || attribute.kind == ValueKind::Bool) {
        return Value::ofInt(static_cast<int>(value));
    }
    return Value::ofFloat(toMel(attribute, value));
}

// Writes one MEL value to one numeric attribute. setAttr calls it for a single plug and once for
// each child of a compound; element counts from 1 and is used only in the error text.
bool setNumber(Interpreter& interp, DependNode& node, int attribute, const Value& given, int element)
{
    const Attribute& description = node.attribute(attribute);
    double number = 0.0;
    bool flag = false;
    // A Bool plug first takes whatever booleanValue accepts and stores it as 1.0 or 0.0. If that
    // fails, the value is still tried as a plain number in the next branch.
    if (description.kind == ValueKind::Bool && mel::booleanValue(given, flag)) {
        number = flag ? 1.0 : 0.0;
    } else if (!mel::numberValue(given, number)) {
        interp.error("setAttr: Error reading data element number " + std::to_string(element) + ": " + given.asString());
        return false;
    }
    std::string error;
    // The conversion uses the kind of the attribute being written, so a compound may mix angle
    // children with plain ones.
    if (!writeNumber(node, attribute, fromMel(description, number), error)) {
        interp.error("setAttr: " + error);
        return false;
    }
    return true;
}

bool setAttrCommand(Interpreter& interp, const CommandCall& call, Value&)
{
    static const std::vector<mel::FlagDef> flags = {
        {"typ", "type", mel::FlagType::String, 1},
    };
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, flags, args, mel::kNoModes)) {
        return false;
    }
    const std::vector<Value>& positional = args.positional();
    // Requiring two arguments also guarantees that valueCount below is at least 1.
    if (positional.size() < 2) {
        interp.error("setAttr: give an attribute and its value.");
        return false;
    }
    PlugRef plug;
    if (!resolvePlug(interp, positional[0].asString(), plug)) {
        return false;
    }
    DependNode& node = *plug.node;
    const Attribute& attribute = node.attribute(plug.attribute);
    // Only "string" is told apart here. Another type name is not compared with the plug, and the
    // attribute's own kind decides how many values are needed.
    const std::string type = args.text("type", "");
    const std::size_t valueCount = positional.size() - 1;

    // Text plugs are dealt with completely in this block, so the check after it can refuse -type
    // "string" for every remaining kind.
    if (attribute.kind == ValueKind::String) {
        if (type != "string") {
            interp.error("setAttr: '" + plugName(node, plug.attribute) +
                         "' holds text: give the value with -type \"string\".");
            return false;
        }
        if (valueCount != 1) {
            interp.error("setAttr: '" + plugName(node, plug.attribute) + "' takes one value.");
            return false;
        }
        std::string error;
        if (!writeText(node, plug.attribute, MString(positional[1].asString().c_str()), error)) {
            interp.error("setAttr: " + error);
            return false;
        }
        return true;
    }
    if (type == "string") {
        interp.error("setAttr: '" + plugName(node, plug.attribute) + "' does not hold text.");
        return false;
    }
    if (attribute.kind == ValueKind::Mesh) {
        interp.error("setAttr: '" + plugName(node, plug.attribute) + "' holds mesh data, which setAttr cannot give.");
        return false;
    }
    // A compound needs exactly one value per child. With three children, a plug followed by 1 2 3
    // makes four positional arguments, so valueCount is 3 and matches.
    if (attribute.kind == ValueKind::Compound) {
        if (valueCount != attribute.children.size()) {
            interp.error("setAttr: '" + plugName(node, plug.attribute) + "' takes " +
                         std::to_string(attribute.children.size()) + " values.");
            return false;
        }
        for (std::size_t i = 0; i < valueCount; ++i) {
            // The plug itself is positional[0], so child i takes positional[i + 1]. Writing stops
            // at the first value that fails, and the children before it have already been written
            // by then.
            if (!setNumber(interp, node, attribute.children[i]->index, positional[i + 1], static_cast<int>(i + 1))) {
                return false;
            }
        }
        return true;
    }
    if (valueCount != 1) {
        interp.error("setAttr: '" + plugName(node, plug.attribute) + "' takes one value.");
        return false;
    }
    return setNumber(interp, node, plug.attribute, positional[1], 1);
}

bool getAttrCommand(Interpreter& interp, const CommandCall& call, Value& result)
{
    static const std::vector<mel::FlagDef> flags = {
        {"typ", "type", mel::FlagType::None, 0},
    };
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, flags, args, mel::kNoModes)) {
        return false;
    }
    const std::vector<std::string> names = mel::positionalNames(args);
    if (names.size() != 1) {
        interp.error("getAttr: give one attribute.");
        return false;
    }
    PlugRef plug;
    if (!resolvePlug(interp, names[0], plug)) {
        return false;
    }
    DependNode& node = *plug.node;
    const Attribute& attribute = node.attribute(plug.attribute);
    // The type name comes from the attribute's description alone, so this path returns before
    // evaluate and starts no compute.
    if (args.has("type")) {
        result = Value::ofString(attribute.melTypeName());
        return true;
    }
    // A failed compute has shown its own error; like the host, getAttr then
    // answers with the value the plug held before.
    evaluate(node, plug.attribute);
    switch (attribute.kind) {
        case ValueKind::String:
            result = Value::ofString(node.text(plug.attribute).asChar());
            break;
        case ValueKind::Mesh:
            // Mesh data has no MEL form; reading it is still what makes the
            // node compute.
            result = Value();
            break;
        case ValueKind::Compound: {
            std::vector<double> values;
            // The one evaluate call on the compound comes before these reads. Children are listed
            // in their declared order, each converted by its own kind, so angle children come out
            // in degrees.
            for (const auto& child : attribute.children) {
                values.push_back(toMel(*child, node.number(child->index)));
            }
            result = Value::ofFloatArray(std::move(values));
            break;
        }
        default:
            result = numberValue(attribute, node.number(plug.attribute));
            break;
    }
    return true;
}

// The source and destination plugs connectAttr and disconnectAttr name.
bool resolvePlugPair(Interpreter& interp, const char* command, const mel::ParsedFlags& args, PlugRef& source,
                     PlugRef& destination)
{
    const std::vector<std::string> names = mel::positionalNames(args);
    if (names.size() != 2) {
        interp.error(std::string(command) + ": give a source and a destination attribute.");
        return false;
    }
    // The destination is looked up only if the source was found. Callers may use the two plugs
    // only when this returns true, since otherwise a node pointer can still be null.
    return resolvePlug(interp, names[0], source) && resolvePlug(interp, names[1], destination);
}

bool connectAttrCommand(Interpreter& interp, const CommandCall& call, Value&)
{
    static const std::vector<mel::FlagDef> flags = {
        {"f", "force", mel::FlagType::None, 0},
    };
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, flags, args, mel::kNoModes)) {
        return false;
    }
    PlugRef source;
    PlugRef destination;
    if (!resolvePlugPair(interp, "connectAttr", args, source, destination)) {
        return false;
    }
    std::string error;
    bool already = false;
    if (!connectPlugs(*source.node, source.attribute, *destination.node, destination.attribute, args.has("force"),
                      error, &already)) {
        interp.error("connectAttr: " + error);
        return false;
    }
    // Finding the same connection already in place counts as success: connectPlugs returned true
    // and set the flag, so the user gets a warning and the command does not fail.
    if (already) {
        interp.warning("'" + plugName(*source.node, source.attribute) + "' is already connected to '" +
                       plugName(*destination.node, destination.attribute) + "'.");
    }
    return true;
}

bool disconnectAttrCommand(Interpreter& interp, const CommandCall& call, Value&)
{
    mel::ParsedFlags args;
    if (!mel::parseFlags(interp, call, {}, args, mel::kNoModes)) {
        return false;
    }
    PlugRef source;
    PlugRef destination;
    if (!resolvePlugPair(interp, "disconnectAttr", args, source, destination)) {
        return false;
    }
    std::string error;
    if (!disconnectPlugs(*source.node, source.attribute, *destination.node, destination.attribute, error)) {
        // The text from disconnectPlugs is shown as it is, without the command name that the other
        // handlers put in front.
        interp.error(error);
        return false;
    }
    return true;
}

}  // namespace

void registerAttributeCommands(Interpreter& interp)
{
    interp.defineCommand("setAttr", setAttrCommand);
    interp.defineCommand("getAttr", getAttrCommand);
    interp.defineCommand("connectAttr", connectAttrCommand);
    interp.defineCommand("disconnectAttr", disconnectAttrCommand);
}

}  // namespace host
