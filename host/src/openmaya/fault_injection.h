// A way for tests to make one registration or deregistration fail, so that
// a plug-in's failure paths can be exercised.
#pragma once

#include <string>

namespace host {

// The next call of `kind` ("registerCommand", "deregisterCommand",
// "registerNode" or "deregisterNode") for `name` (a command or node type name;
// for node types also the decimal type id) fails with kFailure and an error
// line, once. False for an unknown kind or an empty name.
bool failNextRegistration(const std::string& kind, const std::string& name);
void clearInjectedFailures();

// Used by MFnPlugin: true, and the failure is used up, when one is pending
// for this call (`alias` is a second name it may go by, such as a type id).
bool takeInjectedFailure(const std::string& kind, const std::string& name, const std::string& alias = "");

}  // namespace host
