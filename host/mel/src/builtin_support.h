// Helpers the built-in commands share for checking their arguments.
#pragma once

#include <cstddef>
#include <string>

#include "mel/command.h"
#include "mel/interpreter.h"

namespace mel {

// False, with "Wrong number of arguments on call to NAME." reported, when
// the call has fewer than `least` or more than `most` arguments.
bool argumentCount(Interpreter& interp, const CommandCall& call, size_t least, size_t most);

// The argument as text; false with an error for an array.
bool textArgument(Interpreter& interp, const CommandCall& call, size_t index, std::string& out);

// The argument as a number; false with an error for an array or a string
// that is not a number.
bool numberArgument(Interpreter& interp, const CommandCall& call, size_t index, double& out);

}  // namespace mel
