/*
 * Registers the command groups with the interpreter and hooks time changes, so that a new time
 * dirties the outTime of the scene's time nodes.
 */
#include "scene_commands.h"

#include <mel/interpreter.h>

#include "builtin_types.h"
#include "depend_graph.h"
#include "scene.h"
#include "scene_command_groups.h"

namespace host {

void registerSceneCommands(mel::Interpreter& interp)
{
    registerNodeCommands(interp);
    registerAttributeCommands(interp);
    registerCreateCommands(interp);
    registerTransformCommands(interp);
    registerQueryCommands(interp);

    // Whatever reads a time node's outTime must see the new time.
    interp.onTimeChanged([](double) {
        // A copy of the list, so the loop stays valid whatever markDirty sets off.
        const auto nodes = scene().nodes;
        for (const auto& node : nodes) {
            if (node->type().name == kTimeType) {
                markDirty(*node, time_attr::outTime);
            }
        }
    });
}

}  // namespace host
