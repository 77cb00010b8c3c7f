// What an MSyntax holds, and the check of an invocation against it.
#pragma once

#include <maya/MArgList.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

#include <climits>
#include <string>
#include <vector>

namespace host {

struct FlagSpec {
    std::string shortName;  // without the '-'
    std::string longName;
    std::vector<MSyntax::MArgType> argTypes;
    bool multiUse = false;
};

struct SyntaxData {
    std::vector<FlagSpec> flags;
    std::vector<MSyntax::MArgType> argTypes;  // required plain arguments
    bool objectsAllowed = false;              // further plain arguments
    unsigned int minObjects = 0;
    unsigned int maxObjects = UINT_MAX;
    bool query = false;
    bool edit = false;

    // The flag named `name` by its short or long name, with or without '-'.
    const FlagSpec* findFlag(const char* name) const;
};

struct FlagUse {
    std::size_t flag;  // index into ParsedArgs::flagSpecs
    std::vector<MString> values;
};

// An invocation that fits its syntax. `flagSpecs` is a copy of the syntax's
// flags, so that a parse outlives the MSyntax it was read against.
struct ParsedArgs {
    std::vector<FlagSpec> flagSpecs;
    std::vector<FlagUse> uses;  // in the order given
    std::vector<MString> plain;
    bool query = false;
    bool edit = false;

    // The first use of the flag, by either name; null when not given.
    const FlagUse* firstUse(const char* flag) const;
};

// Reads `args` against `syntax`. False with the reason in `error` ("Invalid
// flag '-x'", "Flag '-x' needs an argument of type string", ...).
bool parseArguments(const SyntaxData& syntax, const MArgList& args, ParsedArgs& out, std::string& error);

}  // namespace host
