// Paths as the tests compare and paste them: forward slashes on every system.
#pragma once

#include <string>

namespace testsupport {

std::string forwardSlashes(std::string text);

}  // namespace testsupport
