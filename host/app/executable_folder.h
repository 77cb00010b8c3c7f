// Where the running program lives, to find the host's own plug-ins/ folder.
#pragma once

#include <string>

namespace host {

// The folder of the running executable, forward slashes, no trailing slash;
// empty when the system cannot tell.
std::string executableFolder();

}  // namespace host
