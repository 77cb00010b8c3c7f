// The workspace root as `workspace -q -fn` shows it.
#pragma once

#include <string>

namespace host {

// The full path of the folder `dir` (the current folder when empty), with
// forward slashes and no trailing slash. False with the reason in `error`
// when it is not an existing folder.
bool workspacePath(const std::string& dir, std::string& path, std::string& error);

}  // namespace host
