// The object behind a plug-in's MObject: what the plug-in is and what it has
// registered so far, so that unloading can tell what it left behind.
#pragma once

#include <maya/MObject.h>

#include "foundation/object_access.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

struct PluginNodeType {
    std::string name;
    unsigned int id;
};

struct PluginObject : ObjectBase {
    MFn::Type apiType() const override { return MFn::kPlugin; }

    std::string name;  // the file name without folder and plug-in suffix
    std::string path;  // as opened, forward slashes
    std::string vendor = "Unknown";
    std::string version = "Unknown";
    std::string requiredApiVersion = "Any";
    std::vector<std::string> commands;      // registered and not yet deregistered
    std::vector<PluginNodeType> nodeTypes;  // likewise
    int runningCommands = 0;                // its code is on the stack: it cannot be unloaded now
};

// The plug-in `object` stands for; null when it is none.
std::shared_ptr<PluginObject> pluginOf(const MObject& object);

}  // namespace host
