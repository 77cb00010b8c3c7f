// Environment files in the form of Maya.env: the settings a studio hands a
// session before it starts (where its plug-ins and scripts are).
#pragma once

#include <string>

namespace host {

// What separates the folders of a search path held in one variable.
#if defined(_WIN32)
inline constexpr char kListSeparator = ';';
#else
inline constexpr char kListSeparator = ':';
#endif

// Reads `NAME = VALUE` lines into this process's environment. Blank lines are
// skipped; in a value `$NAME` and `${NAME}` stand for that variable's value
// at that moment (empty when unset), so a line sees the lines above it. A
// value is added to the variable's present value after a list separator,
// not put in its place. False, with the file's name, the line and the reason
// in `error`, for a file that cannot be read or a line of another form;
// nothing of such a file is applied.
bool applyEnvironmentFile(const std::string& path, std::string& error);

// Adds `value` to the list the variable holds, after a list separator (or
// sets it when the variable is unset or empty). False when the environment
// refuses it.
bool addToList(const std::string& name, const std::string& value);

}  // namespace host
