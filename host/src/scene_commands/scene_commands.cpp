#include "scene_commands.h"

#include <mel/interpreter.h>

#include "scene/builtin_types.h"
#include "scene/depend_graph.h"
#include "scene/scene.h"
#include "command_groups.h"

namespace host {

void registerSceneCommands(mel::Interpreter& interp)
{
    registerNodeCommands(interp);
    registerAttributeCommands(interp);
    registerCreateCommands(interp);
    registerTransformCommands(interp);
    registerQueryCommands(interp);

    // The scene follows the session's time, and whatever reads a time
    // node's outTime must see the new time.
    scene().currentFrame = interp.currentTime();
    interp.onTimeChanged([](double frame) {
        scene().currentFrame = frame;
        const auto nodes = scene().nodes;
        for (const auto& node : nodes) {
            if (node->type().name == kTimeType) {
                markDirty(*node, time_attr::outTime);
            }
        }
    });
}

}  // namespace host
