#include "depend_graph.h"

#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace host {

namespace {

constexpr double kDegreesPerRadian = 57.295779513082320876798;

// The same rule as Attribute::isNumber; a new kind without a number has to be excluded in both
// places.
bool isNumberKind(ValueKind kind)
{
    return kind != ValueKind::String && kind != ValueKind::Mesh && kind != ValueKind::Compound;
}

// A number leaving `from` for `to`: angles are degrees outside their own
// kind, as the host's unit conversion gives them.
double convertNumber(double value, ValueKind from, ValueKind to)
{
    // Converts only when exactly one side is an angle. A rotation of 1 radian read into an Int
    // becomes 57.29 degrees and then 57, while 90 from a Double reaches an Angle as about 1.5708.
    if (from == ValueKind::Angle && to != ValueKind::Angle) {
        value *= kDegreesPerRadian;
    } else if (to == ValueKind::Angle && from != ValueKind::Angle) {
        value /= kDegreesPerRadian;
    }
    return toKind(to, value);
}

bool kindsMatch(ValueKind source, ValueKind destination)
{
    // Numeric kinds mix freely. Strings and meshes connect only to their own kind, and compounds
    // to nothing.
    if (isNumberKind(source) && isNumberKind(destination)) {
        return true;
    }
    return source == destination && source != ValueKind::Compound;
}

// Clears the evaluating mark however the evaluation ends.
class EvaluationGuard {
public:
    explicit EvaluationGuard(PlugState& state) : state_(state) { state_.evaluating = true; }
    ~EvaluationGuard() { state_.evaluating = false; }
    EvaluationGuard(const EvaluationGuard&) = delete;
    EvaluationGuard& operator=(const EvaluationGuard&) = delete;

private:
    // A reference, so the plug's state must stay where it is until the guard is gone.
    PlugState& state_;
};

MStatus pull(DependNode& node, int attribute, const Connection& connection)
{
    // The connection may go while the source evaluates; hold its node.
    const std::shared_ptr<DependNode> source = connection.source;
    const int sourceAttribute = connection.sourceAttribute;
    const MStatus status = evaluate(*source, sourceAttribute);
    // On failure the plug keeps its old value and its dirty mark, so the next read tries again.
    if (!status) {
        return status;
    }
    PlugState& state = node.plug(attribute);
    const ValueKind to = node.attribute(attribute).kind;
    const ValueKind from = source->attribute(sourceAttribute).kind;
    // The destination's kind picks the field to copy. kindsMatch made sure at connection time that
    // a String or Mesh plug has a source of the same kind.
    if (to == ValueKind::String) {
        state.value.text = source->text(sourceAttribute);
    } else if (to == ValueKind::Mesh) {
        state.value.data = source->data(sourceAttribute);
    } else {
        state.value.number = convertNumber(source->number(sourceAttribute), from, to);
    }
    state.hasValue = true;
    state.dirty = false;
    return MS::kSuccess;
}

using PlugKey = std::pair<const DependNode*, int>;

// Walks depth first through the outputs an attribute affects within its node, then through the
// connections leaving it. The visited list ends the walk on cycles and on plugs reached by two
// paths. A plug that was already dirty does not stop the walk, so plugs beyond it are marked even
// if they had been cleaned since.
void propagate(DependNode& node, int attribute, bool includeSelf, std::vector<PlugKey>& visited)
{
    if (includeSelf) {
        const PlugKey key(&node, attribute);
        if (std::find(visited.begin(), visited.end(), key) != visited.end()) {
            return;
        }
        visited.push_back(key);
        node.plug(attribute).dirty = true;
    }
    for (int output : node.type().affects[static_cast<std::size_t>(attribute)]) {
        propagate(node, output, true, visited);
    }
    // Collect first: the connection list must not be walked while it
    // could change under a nested call.
    std::vector<std::pair<std::shared_ptr<DependNode>, int>> fed;
    for (const Connection& connection : scene().connections) {
        if (connection.source.get() == &node && connection.sourceAttribute == attribute) {
            fed.emplace_back(connection.destination, connection.destinationAttribute);
        }
    }
    // The shared pointers in the collected list keep each destination node alive during its nested
    // call.
    for (auto& destination : fed) {
        propagate(*destination.first, destination.second, true, visited);
    }
}

MPlug plugOf(DependNode& node, int attribute)
{
    return MPlug(node.self(), node.attributeObject(attribute));
}

// A plug-in node may refuse a connection or disconnection of its plugs;
// kUnknownParameter from it leaves the decision to the host.
bool nodeAllows(DependNode& node, int attribute, DependNode& other, int otherAttribute, bool asSource, bool connecting)
{
    MPxNode* user = node.user();
    if (user == nullptr) {
        return true;
    }
    bool legal = true;
    const MPlug plug = plugOf(node, attribute);
    const MPlug otherPlug = plugOf(other, otherAttribute);
    const MStatus answer = callLegalConnection(node.type().abi, *user, connecting, plug, otherPlug, asSource, legal);
    return answer != MS::kSuccess || legal;
}

// Tells the plug-in nodes at the ends of a connection made or broken; not
// `leaving`, a node on its way out of the scene.
void tellNodes(DependNode& source, int sourceAttribute, DependNode& destination, int destinationAttribute, bool made,
               const DependNode* leaving = nullptr)
{
    MPxNode* sourceUser = &source != leaving ? source.user() : nullptr;
    MPxNode* destinationUser = &destination != leaving ? destination.user() : nullptr;
    if (sourceUser == nullptr && destinationUser == nullptr) {
        return;
    }
    const MPlug from = plugOf(source, sourceAttribute);
    const MPlug to = plugOf(destination, destinationAttribute);
    if (sourceUser != nullptr) {
        callConnectionChanged(source.type().abi, *sourceUser, made, from, to, true);
    }
    if (destinationUser != nullptr) {
        callConnectionChanged(destination.type().abi, *destinationUser, made, to, from, false);
    }
}

void releaseDestination(DependNode& destination, int attribute)
{
    // Without its source the plug keeps what it received last; an output
    // that the connection overrode is computed again.
    destination.plug(attribute).dirty = destination.type().computed[static_cast<std::size_t>(attribute)];
    dirtyDependents(destination, attribute);
}

}  // namespace

MStatus evaluate(DependNode& node, int attribute)
{
    const Attribute& description = node.attribute(attribute);
    if (description.kind == ValueKind::Compound) {
        MStatus status;
        // The remaining children are evaluated even after one fails, so as many as possible are
        // current. The first failure is the one returned.
        for (const auto& child : description.children) {
            const MStatus childStatus = evaluate(node, child->index);
            if (!childStatus && status) {
                status = childStatus;
            }
        }
        return status;
    }
    PlugState& state = node.plug(attribute);
    if (!state.dirty) {
        return MS::kSuccess;
    }
    // Reached when a plug's evaluation leads back to itself: with a.x and b.y feeding each other,
    // reading a.x pulls b.y, which asks for a.x again. The failure travels back up through pull,
    // and both plugs stay dirty.
    if (state.evaluating) {
        MGlobal::displayWarning(
            MString(("Cycle on '" + plugName(node, attribute) + "' may not evaluate as expected.").c_str()));
        return MS::kFailure;
    }
    // Must follow the cycle test. Set earlier, it would trip that test on the first entry, and a
    // nested call's guard would clear the outer call's mark.
    EvaluationGuard guard(state);
    // A connection takes precedence over compute, so a connected output shows what it receives.
    if (const Connection* connection = incomingConnection(node, attribute)) {
        // The pointer leads into the scene's connection list, which evaluating the source may
        // change, so pull works from a copy.
        const Connection copy = *connection;
        return pull(node, attribute, copy);
    }
    if (node.type().computed[static_cast<std::size_t>(attribute)]) {
        // A compute that succeeds without setClean leaves the plug dirty, so
        // it runs again at the next read, as the host does.
        return node.compute(attribute);
    }
    // With neither a connection nor a compute, the stored value is already the right one.
    state.dirty = false;
    return MS::kSuccess;
}

void assignValue(DependNode& node, int attribute, const PlugValue& value)
{
    PlugState& state = node.plug(attribute);
    // Replaces the whole value without looking for an incoming connection. On a connected plug the
    // value lasts only until the plug is next dirtied and read.
    state.value = value;
    state.hasValue = true;
    state.dirty = false;
    dirtyDependents(node, attribute);
}

void markDirty(DependNode& node, int attribute)
{
    std::vector<PlugKey> visited;
    propagate(node, attribute, true, visited);
}

void dirtyDependents(DependNode& node, int attribute)
{
    std::vector<PlugKey> visited;
    // Counting the plug as visited keeps a cycle that leads back here from dirtying the value just
    // assigned.
    visited.emplace_back(&node, attribute);
    propagate(node, attribute, false, visited);
}

const Connection* incomingConnection(const DependNode& node, int attribute)
{
    for (const Connection& connection : scene().connections) {
        if (connection.destination.get() == &node && connection.destinationAttribute == attribute) {
            // Points into the scene's list, so it must not be used after a connection is added or
            // removed.
            return &connection;
        }
    }
    return nullptr;
}

bool hasConnections(const DependNode& node, int attribute)
{
    for (const Connection& connection : scene().connections) {
        if ((connection.destination.get() == &node && connection.destinationAttribute == attribute) ||
            (connection.source.get() == &node && connection.sourceAttribute == attribute)) {
            return true;
        }
    }
    return false;
}

// Runs the checks from cheapest to most intrusive: the attributes' own rules, then an identical
// connection, then the nodes' consent, then an occupied destination. The list is not altered by
// this function until all have passed.
bool connectPlugs(DependNode& source, int sourceAttribute, DependNode& destination, int destinationAttribute,
                  bool force, std::string& error, bool* alreadyConnected)
{
    if (alreadyConnected != nullptr) {
        *alreadyConnected = false;
    }
    const Attribute& from = source.attribute(sourceAttribute);
    const Attribute& to = destination.attribute(destinationAttribute);
    const std::string fromName = plugName(source, sourceAttribute);
    const std::string toName = plugName(destination, destinationAttribute);
    if (&source == &destination && sourceAttribute == destinationAttribute) {
        error = "Cannot connect '" + fromName + "' to itself.";
        return false;
    }
    if (from.kind == ValueKind::Compound || to.kind == ValueKind::Compound) {
        error = "Cannot connect '" + fromName + "' to '" + toName +
                "': compound attributes are connected through their children.";
        return false;
    }
    if (!from.connectable || !to.connectable) {
        error = "The attribute '" + (from.connectable ? toName : fromName) + "' is not connectable.";
        return false;
    }
    if (!from.readable) {
        error = "The source attribute '" + fromName + "' is not readable.";
        return false;
    }
    if (!to.writable) {
        error = "The destination attribute '" + toName + "' is not writable.";
        return false;
    }
    if (!kindsMatch(from.kind, to.kind)) {
        error = "Cannot connect '" + fromName + "' to '" + toName + "': the data types are incompatible.";
        return false;
    }
    const Connection* existing = incomingConnection(destination, destinationAttribute);
    // Repeating a connection counts as success. The nodes are not asked or told, and nothing is
    // dirtied.
    if (existing != nullptr && existing->source.get() == &source && existing->sourceAttribute == sourceAttribute) {
        if (alreadyConnected != nullptr) {
            *alreadyConnected = true;
        }
        return true;
    }
    if (!nodeAllows(source, sourceAttribute, destination, destinationAttribute, true, true) ||
        !nodeAllows(destination, destinationAttribute, source, sourceAttribute, false, true)) {
        error = "The node refuses the connection from '" + fromName + "' to '" + toName + "'.";
        return false;
    }
    if (existing != nullptr) {
        // The nodes have been asked by now, but no connection has been touched, so the old one
        // stays in force.
        if (!force) {
            error = "The destination attribute '" + toName + "' is already connected from '" +
                    plugName(*existing->source, existing->sourceAttribute) + "'; use -force to replace it.";
            return false;
        }
        // Erasing invalidates existing, and the nodes still have to be told which source was
        // replaced.
        const Connection replaced = *existing;
        auto& connections = scene().connections;
        // The list is contiguous, so the pointer's distance from data() is the index to erase.
        connections.erase(connections.begin() + (existing - connections.data()));
        tellNodes(*replaced.source, replaced.sourceAttribute, destination, destinationAttribute, false);
    }
    scene().connections.push_back(
        Connection{source.shared_from_this(), sourceAttribute, destination.shared_from_this(), destinationAttribute});
    // Comes before the nodes are told, so that one reading the plug in its callback pulls from the
    // new source. It also covers the replaced source, which is why releaseDestination is not
    // needed.
    markDirty(destination, destinationAttribute);
    tellNodes(source, sourceAttribute, destination, destinationAttribute, true);
    return true;
}

bool disconnectPlugs(DependNode& source, int sourceAttribute, DependNode& destination, int destinationAttribute,
                     std::string& error)
{
    auto& connections = scene().connections;
    auto found = std::find_if(connections.begin(), connections.end(), [&](const Connection& connection) {
        return connection.source.get() == &source && connection.sourceAttribute == sourceAttribute &&
               connection.destination.get() == &destination && connection.destinationAttribute == destinationAttribute;
    });
    if (found == connections.end()) {
        error = "There is no connection from '" + plugName(source, sourceAttribute) + "' to '" +
                plugName(destination, destinationAttribute) + "' to disconnect";
        return false;
    }
    // Both ends are asked while the connection still exists; a refusal by either leaves it in
    // place.
    if (!nodeAllows(source, sourceAttribute, destination, destinationAttribute, true, false) ||
        !nodeAllows(destination, destinationAttribute, source, sourceAttribute, false, false)) {
        error = "The node refuses to disconnect '" + plugName(source, sourceAttribute) + "' from '" +
                plugName(destination, destinationAttribute) + "'.";
        return false;
    }
    connections.erase(found);
    // The destination is settled before the callbacks, which therefore see the plug as it is
    // without its source.
    releaseDestination(destination, destinationAttribute);
    tellNodes(source, sourceAttribute, destination, destinationAttribute, false);
    return true;
}

void disconnectNode(DependNode& node)
{
    auto& connections = scene().connections;
    // Connections are taken out in a first pass and acted on in a second, so callbacks never run
    // during the walk over the list and find all of the node's connections gone. The copies also
    // keep the nodes at both ends alive meanwhile. No node is asked for consent here.
    std::vector<Connection> broken;
    for (auto it = connections.begin(); it != connections.end();) {
        if (it->source.get() == &node || it->destination.get() == &node) {
            broken.push_back(*it);
            it = connections.erase(it);
        } else {
            ++it;
        }
    }
    for (const Connection& connection : broken) {
        // Only surviving destinations need their dirty marks set; the departing node's own inputs
        // are left as they are.
        if (connection.destination.get() != &node) {
            releaseDestination(*connection.destination, connection.destinationAttribute);
        }
        // Only the nodes that stay hear of it.
        tellNodes(*connection.source, connection.sourceAttribute, *connection.destination,
                  connection.destinationAttribute, false, &node);
    }
}

std::string plugName(const DependNode& node, int attribute)
{
    // A child attribute appears under its own long name, without its compound, as in
    // "ball.translateX".
    return node.name + "." + node.attribute(attribute).longName;
}

}  // namespace host
