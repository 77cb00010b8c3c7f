// Recursive-descent parser: MEL text to a Program. Parses the whole text
// before anything runs, as Maya compiles a script before running it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ast.h"

namespace mel {

struct SyntaxError {
    int line = 0;
    int column = 0;
    std::string message;  // "Syntax error", "Unterminated string", ...
};

// False with the first error in `error` when the text does not parse.
// Nesting deeper than Interpreter::kMaxNesting, or so deep that the parser
// would go below `stackFloor` (an address on the stack; 0 for no such
// check), is an error, not a crash.
bool parseProgram(std::string_view text, Program& program, SyntaxError& error, std::uintptr_t stackFloor = 0);

// The message as the host shows it: "Line 3.7: Syntax error", or with the
// file named: "file: /x/y.mel line 3.7: Syntax error".
std::string formatSyntaxError(const SyntaxError& error, const std::string& sourceName);

// True for names the language reserves (if, proc, string, ...).
bool isKeyword(const std::string& name);

}  // namespace mel
