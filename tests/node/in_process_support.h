// What the tests that drive the headless host in-process share: a folder
// name of the running test's own, and the lines the message log holds.
#pragma once

#include <string>
#include <vector>

#include "openmaya/session.h"

namespace inprocesstest {

// `prefix` + the running test's suite and name (plain characters only), the
// API version, this run and a counter: unique even with every API version's
// test program running at the same time as the others.
std::string uniqueFolderName(const std::string& prefix);

std::string forwardSlashes(std::string text);

// The texts of the logged messages of `kind`, oldest first.
std::vector<std::string> messagesOf(host::MessageKind kind);

}  // namespace inprocesstest
