// The MEL commands of the stand-in and the host version each appeared in,
// so that a host built for one version offers only that version's MEL, as
// its Maya would: a script calling a later command fails there with
// "Cannot find procedure".
#pragma once

#include <string>
#include <vector>

namespace mel {

// Versions are API version numbers: 500 for Maya 5.0, 700 for 7.0, 201100
// for 2011. 500 stands for "in 5.0 already": the stand-in is built for 5.0
// at the earliest, so an earlier first version is not kept.
struct CommandVersion {
    const char* name;
    int since;
};

// Every command the stand-in defines (the language's, the interface's and
// the scene's), not those of plug-ins.
const std::vector<CommandVersion>& commandVersions();

// The version a command appeared in; 0 for a name the table does not hold.
int commandSince(const std::string& name);

}  // namespace mel
