/*
 * Runs script text and keeps the interpreter's state consistent around each run. The public entry
 * points measure the stack, raise runDepth and turn exceptions into error messages, then hand over
 * to Impl. There a file goes from path lookup through loading to runText(), which parses the text,
 * prepares every top-level statement (procs defined, literal sources run) and only then executes
 * them in order. Top-level variables, globals and procs outlive a run, while the scopes, source
 * name and line are put back for the caller when runText() returns. Errors pass through
 * reportError(), which adds the position and stays silent while quiet is raised.
 */
#include "mel/interpreter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>

#include "interpreter_impl.h"
#include "mel/command_versions.h"
#include "parser.h"
#include "stack_room.h"

namespace mel {

namespace {

// Scripts are small; this bounds what `source` reads into memory.
constexpr std::uintmax_t kMaxScriptBytes = 16u * 1024u * 1024u;
// `source` within `source`: a file sourcing itself stops here.
constexpr int kMaxSourceDepth = 64;
// Stack kept free below the interpreter for the host's commands it calls and
// for parsing a text eval() is given; the budget when the stack's size is
// unknown.
constexpr std::uintptr_t kStackReserve = 256 * 1024;
constexpr std::uintptr_t kStackFallback = 512 * 1024;

// The lowest frame address the parser may reach, leaving a margin for the
// calls it makes at its deepest: 64 KiB, or half of a smaller stack (a
// stack smaller than the margin must still get a floor, or nothing would
// stop the parser before the stack ends).
std::uintptr_t floorBelow(std::uintptr_t base, std::uintptr_t room)
{
    // Zero means the size is unknown, so 512 + 256 = 768 KiB is assumed; less the 64 KiB margin,
    // the floor lies 704 KiB below base.
    if (room == 0) {
        room = kStackFallback + kStackReserve;
    }
    const std::uintptr_t margin = std::min<std::uintptr_t>(64 * 1024, room / 2);
    // The addresses are unsigned: without this test a low base would wrap round to a floor far
    // above the stack.
    return base > room - margin ? base - (room - margin) : 0;
}

// "C:/x" is absolute, but "C:x" is not and is looked up in the script folders. A leading slash or
// backslash counts on every platform.
bool isAbsolutePath(const std::string& path)
{
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
        return true;
    }
    return path.size() > 2 && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
}

bool isFile(const std::string& path)
{
    // With an error code the check gives false for a missing or unreachable path instead of
    // throwing.
    std::error_code ignored;
    return std::filesystem::is_regular_file(std::filesystem::u8path(path), ignored);
}

// Globals are keyed with the '$', so callers may pass "x" or "$x" for the same variable.
std::string variableName(const std::string& name)
{
    return !name.empty() && name[0] == '$' ? name : "$" + name;
}

// Everything a nested run can leave half-changed when an exception escapes it.
struct Snapshot {
    // Pointers only: restoring them brings back which scopes are active, not the values their
    // variables had.
    std::vector<Scope*> scopes;
    std::string sourceName;
    int line;
    int callDepth;
    int sourceDepth;
    int quiet;
};

}  // namespace

// --- Impl ---------------------------------------------------------------

Interpreter::Impl::Impl(Interpreter& owner, Output& output) : self(owner), sink(output)
{
    scopes.push_back(&topLevel);
    globals["$gMainWindow"] = std::make_shared<Value>(Value::ofString(UiTree::kMainWindow));
    addLanguageBuiltins(*this);
    addStringBuiltins(*this);
    addMathBuiltins(*this);
    addSessionBuiltins(*this);
    addFileBuiltins(*this);
    addUiCommands(*this);
    addDialogCommands(*this);
}

std::string Interpreter::Impl::located(const std::string& message) const
{
    if (line <= 0) {
        return message;
    }
    if (sourceName.empty()) {
        return "line " + std::to_string(line) + ": " + message;
    }
    return "file: " + sourceName + " line " + std::to_string(line) + ": " + message;
}

void Interpreter::Impl::reportError(const std::string& message)
{
    if (quiet == 0) {
        sink.error(located(message));
    }
}

// Sets the line first, because located() reads it, and gives false so that callers can return the
// result directly.
bool Interpreter::Impl::fail(const Node& at, const std::string& message)
{
    line = at.line;
    reportError(message);
    return false;
}

// Walks the statements before execution, so a proc can be called above its definition. Sources
// found in a branch or a proc body run here too, even if that code is never reached.
bool Interpreter::Impl::prepare(const Node& node, const std::string& name)
{
    switch (node.kind) {
        case NodeKind::ProcDefinition: {
            // The proc is shared with the tables, so it outlives the parsed program, which is gone
            // once runText() returns.
            node.proc->sourceName = name;
            if (node.proc->global) {
                globalProcs[node.proc->name] = node.proc;
                // A global proc of that name replaces a local one of the same file.
                auto file = localProcs.find(name);
                if (file != localProcs.end()) {
                    file->second.erase(node.proc->name);
                }
            } else {
                localProcs[name][node.proc->name] = node.proc;
            }
            return prepare(*node.proc->body, name);
        }
        case NodeKind::ExprStatement: {
            const Node& expression = *node.kids[0];
            if (expression.kind == NodeKind::Call && expression.compileTime) {
                // sourceFile() reports through reportError(), which uses the current line, so the
                // line must be set here.
                line = expression.line;
                return sourceFile(expression.kids[0]->text);
            }
            return true;
        }
        case NodeKind::Block:
        case NodeKind::If:
        case NodeKind::While:
        case NodeKind::DoWhile:
        case NodeKind::For:
        case NodeKind::ForIn:
        case NodeKind::Switch:
            for (const NodePtr& kid : node.kids) {
                if (kid && !prepare(*kid, name)) {
                    return false;
                }
            }
            return true;
        default:
            return true;
    }
}

bool Interpreter::Impl::runText(const std::string& text, const std::string& name, Value* result)
{
    Program program;
    SyntaxError syntax;
    // A syntax error returns before any state has been moved away, so nothing needs restoring.
    if (!parseProgram(text, program, syntax, stackFloor)) {
        if (quiet == 0) {
            // Goes straight to the sink: the formatted text is given its own source name, and
            // located() would add the position of the code that asked for this run.
            sink.error(formatSyntaxError(syntax, name));
        }
        return false;
    }
    // Top-level code runs in the top-level scope, also when eval() is
    // called from inside a proc.
    std::vector<Scope*> savedScopes = std::move(scopes);
    std::string savedSource = std::move(sourceName);
    const int savedLine = line;
    scopes = {&topLevel};
    sourceName = name;

    bool ok = true;
    // If one statement fails here, none of this text is executed, but procs already defined and
    // files already sourced keep their effect.
    for (const NodePtr& statement : program.statements) {
        if (!prepare(*statement, name)) {
            ok = false;
            break;
        }
    }
    // Cleared after preparing, because files sourced there leave their own last value behind.
    lastValue = Value();
    for (size_t i = 0; ok && i < program.statements.size(); ++i) {
        const Node& statement = *program.statements[i];
        Flow flow = exec(statement);
        if (flow == Flow::Error) {
            ok = false;
        } else if (flow != Flow::Normal) {
            // Reaching this level means nothing enclosed the statement: a bare break gives "break"
            // outside of a loop.
            const char* word = flow == Flow::Break ? "break" : flow == Flow::Continue ? "continue" : "return";
            ok = fail(statement, std::string("\"") + word + "\" outside of " +
                                     (flow == Flow::Return ? "a procedure." : "a loop."));
        }
    }
    // On failure the caller's result is left untouched.
    if (ok && result != nullptr) {
        *result = lastValue;
    }
    scopes = std::move(savedScopes);
    sourceName = std::move(savedSource);
    line = savedLine;
    return ok;
}

bool Interpreter::Impl::findScript(const std::string& nameOrPath, std::string& path) const
{
    std::string name = nameOrPath;
    // "rig" becomes "rig.mel", while "rig.MEL" becomes "rig.MEL.mel" since case matters. The
    // length test keeps size() - 4 from wrapping.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".mel") != 0) {
        name += ".mel";
    }
    if (isAbsolutePath(name)) {
        if (isFile(name)) {
            path = name;
            return true;
        }
        return false;
    }
    // The first folder holding the file wins; an empty entry leaves the name relative to the
    // working directory.
    for (const std::string& folder : self.scriptPaths) {
        std::string candidate = folder.empty() ? name : folder + "/" + name;
        if (isFile(candidate)) {
            path = candidate;
            return true;
        }
    }
    return false;
}

bool Interpreter::Impl::sourceFile(const std::string& nameOrPath)
{
    std::string path;
    if (!findScript(nameOrPath, path)) {
        reportError("Cannot find file \"" + nameOrPath + "\" for source statement.");
        return false;
    }
    // runFile() raises the depth around each file, so 64 files may be nested and the next is
    // refused.
    if (sourceDepth >= kMaxSourceDepth) {
        reportError("source: scripts source each other more than " + std::to_string(kMaxSourceDepth) + " deep (\"" +
                    nameOrPath + "\").");
        return false;
    }
    return runFile(path);
}

bool Interpreter::Impl::runFile(const std::string& path)
{
    std::string text;
    {
        // The inner block closes the file before the script runs, so nested sources do not pile up
        // open files.
        std::error_code sizeError;
        std::uintmax_t size = std::filesystem::file_size(std::filesystem::u8path(path), sizeError);
        if (sizeError || size > kMaxScriptBytes) {
            reportError("source: cannot read \"" + path + "\".");
            return false;
        }
        // Binary mode keeps the bytes read in step with the size measured above, with no newline
        // conversion.
        std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
        if (!file) {
            reportError("source: cannot read \"" + path + "\".");
            return false;
        }
        // Sized from the file, which was checked above; a file that grew
        // meanwhile is read only as far as that size.
        text.resize(static_cast<size_t>(size));
        file.read(&text[0], static_cast<std::streamsize>(text.size()));
        // Cuts the text back if the file shrank after it was measured.
        text.resize(static_cast<size_t>(file.gcount()));
    }
    // Editors on Windows may start a UTF-8 file with a byte order mark.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
    }
    ++sourceDepth;
    // The path serves as the source name, and so as the key under which this file's local procs
    // are kept.
    bool ok = runText(text, path, nullptr);
    --sourceDepth;
    return ok;
}

void Interpreter::Impl::enter()
{
    // A command may call back into the interpreter; the outermost measurement must stay, or each
    // nested entry would start a fresh budget.
    if (runDepth > 0) {
        return;
    }
    stackBase = frameAddress();
    const std::uintptr_t room = stackRoomBelowHere();
    stackFloor = floorBelow(stackBase, room);
    if (room == 0) {
        stackBudget = kStackFallback;
    } else {
        // With 1 MiB of room the evaluator gets 768 KiB and the parser's floor lies 960 KiB down,
        // so parsing can still go deeper than evaluation. With 400 KiB the budget is half, 200
        // KiB.
        stackBudget = room > 2 * kStackReserve ? room - kStackReserve : room / 2;
    }
}

// --- Interpreter ------------------------------------------------------------

Interpreter::Interpreter(Output& out) : impl_(std::make_unique<Impl>(*this, out)) {}

// Defined here because destroying impl_ needs the complete Impl type.
Interpreter::~Interpreter() = default;

void Interpreter::defineCommand(const std::string& name, CommandFn fn)
{
    // Replaces a command already registered under this name.
    impl_->commands[name] = std::move(fn);
}

bool Interpreter::removeCommand(const std::string& name)
{
    return impl_->commands.erase(name) != 0;
}

bool Interpreter::hasCommand(const std::string& name) const
{
    return impl_->commands.count(name) != 0;
}

std::vector<std::string> Interpreter::commandNames() const
{
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted.
    for (const auto& command : impl_->commands) {
        names.push_back(command.first);
    }
    return names;
}

void Interpreter::offerCommandsOf(int apiVersion)
{
    for (const CommandVersion& entry : commandVersions()) {
        if (entry.since > apiVersion) {
            // Goes by name alone, so a handler set through defineCommand() is removed too. A later
            // call with a higher version does not bring commands back.
            impl_->commands.erase(entry.name);
        }
    }
}

bool Interpreter::hasProc(const std::string& name) const
{
    return impl_->findProc(name) != nullptr;
}

bool Interpreter::run(const std::string& text, Value* result, const std::string& sourceName)
{
    Impl& impl = *impl_;
    // Must come before runDepth is raised, or enter() would take this for a nested run and skip
    // the measurement.
    impl.enter();
    Snapshot snapshot{impl.scopes, impl.sourceName, impl.line, impl.callDepth, impl.sourceDepth, impl.quiet};
    ++impl.runDepth;
    bool ok = false;
    try {
        ok = impl.runText(text, sourceName, result);
    } catch (const std::bad_alloc&) {
        impl.reportError("Out of memory.");
    } catch (const std::exception& e) {
        impl.reportError(std::string("Internal error: ") + e.what());
    } catch (...) {
        impl.reportError("Internal error.");
    }
    // runText() restores its state only on a normal return; an exception skips that. Restoring
    // after the handlers lets their message still carry the line where the exception arose.
    if (!ok) {
        impl.scopes = snapshot.scopes;
        impl.sourceName = snapshot.sourceName;
        impl.line = snapshot.line;
        impl.callDepth = snapshot.callDepth;
        impl.sourceDepth = snapshot.sourceDepth;
        impl.quiet = snapshot.quiet;
    }
    --impl.runDepth;
    return ok;
}

bool Interpreter::sourceFile(const std::string& nameOrPath)
{
    return runGuarded([&](Impl& impl) { return impl.sourceFile(nameOrPath); });
}

bool Interpreter::runFile(const std::string& path)
{
    return runGuarded([&](Impl& impl) {
        // The path is taken exactly as given: no ".mel" is added and the script folders are not
        // searched.
        if (!isFile(path)) {
            impl.reportError("Cannot read the script \"" + path + "\".");
            return false;
        }
        return impl.runFile(path);
    });
}

bool Interpreter::runGuarded(const std::function<bool(Impl&)>& body)
{
    Impl& impl = *impl_;
    impl.enter();
    ++impl.runDepth;
    bool ok = false;
    try {
        ok = body(impl);
    } catch (const std::bad_alloc&) {
        impl.reportError("Out of memory.");
    } catch (const std::exception& e) {
        impl.reportError(std::string("Internal error: ") + e.what());
    }
    --impl.runDepth;
    return ok;
}

void Interpreter::error(const std::string& message)
{
    impl_->reportError(message);
}

void Interpreter::warning(const std::string& message)
{
    // Unlike errors, warnings are shown even while quiet is raised.
    impl_->sink.warning(impl_->located(message));
}

Output& Interpreter::output()
{
    return impl_->sink;
}

int Interpreter::currentLine() const
{
    return impl_->line;
}

bool Interpreter::getGlobal(const std::string& name, Value& out) const
{
    auto found = impl_->globals.find(variableName(name));
    if (found == impl_->globals.end()) {
        return false;
    }
    out = *found->second;
    return true;
}

void Interpreter::setGlobal(const std::string& name, const Value& value)
{
    // An existing variable is written in place, so code holding the same shared pointer sees the
    // new value.
    VarPtr& variable = impl_->globals[variableName(name)];
    if (!variable) {
        variable = std::make_shared<Value>();
    }
    *variable = value;
}

double Interpreter::currentTime() const
{
    return impl_->time;
}

void Interpreter::setCurrentTime(double frame)
{
    // Stored first, so an observer that asks for currentTime() gets the new frame.
    impl_->time = frame;
    // A copy: an observer may add another.
    std::vector<std::function<void(double)>> observers = impl_->timeObservers;
    for (const auto& observer : observers) {
        observer(frame);
    }
}

void Interpreter::onTimeChanged(std::function<void(double)> observer)
{
    impl_->timeObservers.push_back(std::move(observer));
}

const std::vector<UiEntry>& Interpreter::ui() const
{
    // Passed on at each query, so a change of batch between calls is taken into account.
    impl_->ui.setMainWindow(!batch);
    return impl_->ui.entries();
}

bool Interpreter::uiExists(const std::string& name) const
{
    impl_->ui.setMainWindow(!batch);
    return impl_->ui.find(name) != nullptr;
}

const std::vector<UiEntry>& Interpreter::dialogs() const
{
    return impl_->ui.dialogs;
}

bool parseOnly(std::string_view text, std::string* error)
{
    Program program;
    SyntaxError syntax;
    try {
        // There is no interpreter whose floor could be used, so it is worked out from this frame.
        // Nothing is defined or run.
        if (parseProgram(text, program, syntax, floorBelow(frameAddress(), stackRoomBelowHere()))) {
            return true;
        }
        if (error != nullptr) {
            *error = formatSyntaxError(syntax, "");
        }
    } catch (const std::bad_alloc&) {
        if (error != nullptr) {
            *error = "Out of memory.";
        }
    }
    return false;
}

}  // namespace mel
