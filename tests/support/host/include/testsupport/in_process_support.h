// What the tests that drive the headless host in-process share: a folder
// of the running test's own, and the lines the message log holds.
#pragma once

#include <string>
#include <vector>

#include "openmaya/session.h"

namespace inprocesstest {

// A new empty folder under the test temporary folder (forward slashes, no
// trailing slash), named after `prefix`, the API version and the running
// test, and left for the caller to remove.
std::string makeTestFolder(const std::string& prefix);

// The texts of the logged messages of `kind`, oldest first.
std::vector<std::string> messagesOf(host::MessageKind kind);

}  // namespace inprocesstest
