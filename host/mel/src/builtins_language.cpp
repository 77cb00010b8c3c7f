// Built-ins of the language itself: print, error, warning, eval, size,
// exists, whatIs and source (when its file is only known at run time).
#include <filesystem>

#include "mel/flags.h"
#include "builtin_support.h"
#include "interpreter_impl.h"
#include "value_ops.h"

namespace mel {

namespace {

// Accepted by both error and warning. messageText uses only the positional arguments, so neither
// flag changes the message.
const std::vector<FlagDef> kMessageFlags = {{"sl", "showLineNumber", FlagType::Bool},
                                            {"n", "noContext", FlagType::None}};

// Builds the message by joining the positional arguments with nothing between them: "a" "b" gives
// "ab". On false an error has already been reported and text may hold a partial message, so
// callers must not use it.
bool messageText(Interpreter& interp, const CommandCall& call, std::string& text)
{
    ParsedFlags flags;
    if (!parseFlags(interp, call, kMessageFlags, flags)) {
        return false;
    }
    text.clear();
    for (const Value& part : flags.positional()) {
        if (part.isArray()) {
            interp.error(call.name + ": the message must be a string, not " + typeName(part.kind) + ".");
            return false;
        }
        text += part.asString();
    }
    return true;
}

// Tries the folders in order and adds ".mel" itself, so name comes without the extension. The
// error_code overload makes a folder that is missing or unreadable count as "not there" instead of
// throwing.
bool scriptOnPath(const Interpreter& interp, const std::string& name)
{
    for (const std::string& folder : interp.scriptPaths) {
        std::error_code ignored;
        if (std::filesystem::is_regular_file(std::filesystem::u8path(folder) / std::filesystem::u8path(name + ".mel"),
                                             ignored)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Fills the command table. The lambdas that capture impl by reference are stored inside that same
// impl, so they are valid only as long as it lives and must not be copied into another one.
void addLanguageBuiltins(Interpreter::Impl& impl)
{
    // An array gets a line break after each element, the last one included. A single value is
    // printed as it is, with no line break added.
    impl.commands["print"] = [](Interpreter& interp, const CommandCall& call, Value&) {
        if (!argumentCount(interp, call, 1, 1)) {
            return false;
        }
        const Value& value = call.args[0];
        if (value.isArray()) {
            // An array prints one element per line.
            std::string text;
            for (size_t i = 0; i < arraySize(value); ++i) {
                text += arrayElement(value, i).asString() + "\n";
            }
            interp.output().print(text);
        } else {
            interp.output().print(value.asString());
        }
        return true;
    };

    // When messageText fails it has reported its own error, so the script's message is not
    // reported on top of it.
    impl.commands["error"] = [](Interpreter& interp, const CommandCall& call, Value&) {
        std::string text;
        if (messageText(interp, call, text)) {
            interp.error(text);
        }
        return false;  // the statement fails either way
    };

    impl.commands["warning"] = [](Interpreter& interp, const CommandCall& call, Value&) {
        std::string text;
        if (!messageText(interp, call, text)) {
            return false;
        }
        interp.warning(text);
        return true;
    };

    // Joins its arguments with single spaces and runs the result as one script: "size" "abc" runs
    // as size abc. An array among them is refused before anything runs.
    impl.commands["eval"] = [&impl](Interpreter& interp, const CommandCall& call, Value& result) {
        // With no arguments the 1 to 1 check is bound to fail; it is called only to report the
        // usual count error. Larger counts never reach it, since eval has no upper limit.
        if (call.args.empty()) {
            return argumentCount(interp, call, 1, 1);
        }
        std::string text;
        for (size_t i = 0; i < call.args.size(); ++i) {
            std::string part;
            if (!textArgument(interp, call, i, part)) {
                return false;
            }
            text += (i == 0 ? "" : " ") + part;
        }
        return impl.runText(text, "", &result);
    };

    // For a string this counts bytes, not characters, so a two-byte UTF-8 character adds 2.
    // Numbers are refused rather than turned into text first.
    impl.commands["size"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        if (!argumentCount(interp, call, 1, 1)) {
            return false;
        }
        const Value& value = call.args[0];
        if (value.isArray()) {
            result = Value::ofInt(static_cast<int>(arraySize(value)));
        } else if (value.kind == Kind::String) {
            result = Value::ofInt(static_cast<int>(value.s.size()));
        } else {
            interp.error(std::string("size: needs a string or an array, not ") + typeName(value.kind) + ".");
            return false;
        }
        return true;
    };

    impl.commands["exists"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        std::string name;
        if (!argumentCount(interp, call, 1, 1) || !textArgument(interp, call, 0, name)) {
            return false;
        }
        // The disk is searched only when neither a command nor a procedure has the name. The bool
        // becomes 1 or 0.
        result = Value::ofInt(interp.hasCommand(name) || interp.hasProc(name) || scriptOnPath(interp, name));
        return true;
    };

    // The order of the tests decides the answer when a name has several meanings: a procedure
    // hides a command of the same name, and a command hides a script file. A name that fits
    // nothing is answered with "Unknown" and is not an error.
    impl.commands["whatIs"] = [&impl](Interpreter& interp, const CommandCall& call, Value& result) {
        std::string name;
        if (!argumentCount(interp, call, 1, 1) || !textArgument(interp, call, 0, name)) {
            return false;
        }
        std::string answer = "Unknown";
        // A leading $ means a variable and nothing else, so an unset "$x" stays "Unknown" even if
        // a procedure or script could match.
        if (!name.empty() && name[0] == '$') {
            if (VarPtr variable = impl.lookup(name)) {
                answer = std::string(typeName(variable->kind)) + " variable";
            }
        } else if (std::shared_ptr<ProcDef> proc = impl.findProc(name)) {
            answer = proc->sourceName.empty() ? "Mel procedure entered interactively."
                                              : "Mel procedure found in: " + proc->sourceName;
        } else if (interp.hasCommand(name)) {
            answer = "Command";
        } else if (scriptOnPath(interp, name)) {
            answer = "Script found in: " + name + ".mel";
        }
        result = Value::ofString(answer);
        return true;
    };

    // Success or failure is whatever sourceFile returns; the command itself sets no result value.
    impl.commands["source"] = [&impl](Interpreter& interp, const CommandCall& call, Value&) {
        std::string name;
        if (!argumentCount(interp, call, 1, 1) || !textArgument(interp, call, 0, name)) {
            return false;
        }
        return impl.sourceFile(name);
    };
}

}  // namespace mel
