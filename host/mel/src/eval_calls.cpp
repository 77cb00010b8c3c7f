// Calls: procs, commands, catch and tokenize (which writes into its last
// argument, so it cannot be an ordinary command).
#include <filesystem>

#include "interpreter_impl.h"
#include "value_ops.h"

namespace mel {

namespace {

// Restores where execution stood when a proc call ends, however it ends.
class FrameGuard {
public:
    // The moves empty impl's scopes and sourceName into the guard, and the constructor body then
    // fills both anew. With the new frame as the sole entry in scopes, lookup() inside the proc
    // cannot see the caller's locals.
    FrameGuard(Interpreter::Impl& impl, Scope& frame, const std::string& source)
        : impl_(impl), scopes_(std::move(impl.scopes)), source_(std::move(impl.sourceName)), line_(impl.line)
    {
        impl_.scopes = {&frame};
        impl_.sourceName = source;
        ++impl_.callDepth;
    }
    // Runs on each way out of the call, failures included, so scopes, file name, line and depth go
    // back together. The frame passed in must outlive this guard, since scopes points at it until
    // here.
    ~FrameGuard()
    {
        impl_.scopes = std::move(scopes_);
        impl_.sourceName = std::move(source_);
        impl_.line = line_;
        --impl_.callDepth;
    }
    // A copy would restore the same state twice and lower callDepth once too often.
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;

private:
    Interpreter::Impl& impl_;
    std::vector<Scope*> scopes_;
    std::string source_;
    int line_;
};

// Runs of separators count as one and give no empty tokens: "a,,b" split at "," gives "a" and "b".
std::vector<std::string> splitTokens(const std::string& text, const std::string& separators)
{
    std::vector<std::string> tokens;
    std::string token;
    for (char c : text) {
        if (separators.find(c) != std::string::npos) {
            if (!token.empty()) {
                tokens.push_back(std::move(token));
                // A moved-from string has no specified content, so it is cleared before it
                // collects the next token.
                token.clear();
            }
        } else {
            token += c;
        }
    }
    // Text that does not end in a separator still has its last token pending here.
    if (!token.empty()) {
        tokens.push_back(std::move(token));
    }
    return tokens;
}

}  // namespace

// Procs local to the file now executing hide global ones of the same name. This depends on
// sourceName, which FrameGuard switches to the callee's file during a call. Gives null when
// neither table has the name.
std::shared_ptr<ProcDef> Interpreter::Impl::findProc(const std::string& name) const
{
    auto file = localProcs.find(sourceName);
    if (file != localProcs.end()) {
        auto local = file->second.find(name);
        if (local != file->second.end()) {
            return local->second;
        }
    }
    auto global = globalProcs.find(name);
    return global == globalProcs.end() ? nullptr : global->second;
}

bool Interpreter::Impl::evalCall(const Node& node, Value& out)
{
    if (node.compileTime) {
        out = Value();  // sourced when the script was compiled
        return true;
    }
    // A script's own proc called tokenize takes precedence over the built-in form.
    if (node.text == "tokenize" && !findProc(node.text)) {
        return evalTokenize(node, out);
    }
    std::vector<Value> args(node.kids.size());
    std::vector<VarPtr> byReference(node.kids.size());
    for (size_t i = 0; i < node.kids.size(); ++i) {
        const Node& arg = *node.kids[i];
        // The variable itself is kept beside its value, because bindArguments() needs the pointer
        // to share an array with the proc. Other arguments leave a null pointer here.
        if (arg.kind == NodeKind::Variable) {
            // Arrays go to procs by reference, as MEL passes them.
            byReference[i] = lookup(arg.text);
        }
        if (!eval(arg, args[i])) {
            return false;
        }
    }
    // Evaluating the arguments may have run other procs and statements, so the line is set to this
    // call only afterwards.
    line = node.line;
    std::shared_ptr<ProcDef> proc = findProc(node.text);
    // Script folders are searched only when neither a proc nor a command has the name. A proc wins
    // over a command of the same name.
    if (!proc && commands.count(node.text) == 0 && autoSource(node.text)) {
        proc = findProc(node.text);
    }
    if (proc) {
        return callProc(proc, node, args, byReference, out);
    }
    if (commands.count(node.text) != 0) {
        return callCommand(node.text, node, std::move(args), out);
    }
    return fail(node, "Cannot find procedure \"" + node.text + "\".");
}

bool Interpreter::Impl::callProc(const std::shared_ptr<ProcDef>& procRef, const Node& call, std::vector<Value>& args,
                                 std::vector<VarPtr>& byReference, Value& out)
{
    const std::shared_ptr<ProcDef> proc = procRef;  // keeps a proc that redefines itself alive
    // Checked before anything is bound or switched, so the failure is reported while the caller's
    // state is still in place.
    if (callDepth >= Interpreter::kMaxCallDepth) {
        return fail(call, "Stack overflow: procedure calls nested more than " +
                              std::to_string(Interpreter::kMaxCallDepth) + " deep, in \"" + proc->name + "\".");
    }
    // Declared outside the guard's block so that it outlives the guard, which leaves a pointer to
    // it in scopes.
    Scope frame;
    if (!bindArguments(*proc, call, args, byReference, frame)) {
        return false;
    }
    Flow flow;
    {
        FrameGuard guard(*this, frame, proc->sourceName);
        // No new scope is opened: parameters and the body's own variables share the one frame, so
        // redeclaring a parameter follows the rules for redeclaring a local.
        flow = execBlock(*proc->body, false);
    }
    // The caller's scopes, file and line are back by now, and the result travels in returnValue,
    // which the guard does not touch.
    return procResult(*proc, call, flow, out);
}

bool Interpreter::Impl::bindArguments(const ProcDef& proc, const Node& call, std::vector<Value>& args,
                                      std::vector<VarPtr>& byReference, Scope& frame)
{
    if (args.size() != proc.params.size()) {
        return fail(call, "Wrong number of arguments on call to " + proc.name + ".");
    }
    std::string error;
    for (size_t i = 0; i < args.size(); ++i) {
        const Param& param = proc.params[i];
        const Kind kind = param.type.kind();
        // Sharing needs the exact array kind. An int array variable given to an int array
        // parameter is the same object, so the proc's writes reach the caller; a float array given
        // to it goes through convert() into a new value instead.
        if (param.type.array && byReference[i] && byReference[i]->kind == kind) {
            frame[param.name] = byReference[i];
            continue;
        }
        // Scalars and arrays are never turned into each other for a parameter, so this is refused
        // before convert() is tried.
        if (param.type.array != args[i].isArray()) {
            return fail(call, std::string("Cannot convert data of type ") + typeName(args[i].kind) + " to type " +
                                  typeName(kind) + " for argument " + param.name + " of " + proc.name + ".");
        }
        auto value = std::make_shared<Value>();
        if (!convert(args[i], kind, *value, error)) {
            return fail(call, error);
        }
        frame[param.name] = std::move(value);
    }
    return true;
}

bool Interpreter::Impl::procResult(const ProcDef& proc, const Node& call, Flow flow, Value& out)
{
    if (flow == Flow::Error) {
        return false;
    }
    // A loop or switch consumes its own break, so one that arrives here had nothing around it
    // within the proc.
    if (flow == Flow::Break || flow == Flow::Continue) {
        return fail(call, std::string("\"") + (flow == Flow::Break ? "break" : "continue") + "\" outside a loop in " +
                              proc.name + ".");
    }
    if (!proc.returns) {
        // A bare return leaves returnValue Void and is accepted; returning a value is an error
        // here.
        if (flow == Flow::Return && returnValue.kind != Kind::Void) {
            return fail(call, "Procedure " + proc.name + " has no return type but returned a value.");
        }
        out = Value();
        return true;
    }
    // Running off the end of a proc with a return type is no error and gives that type's default
    // value.
    if (flow != Flow::Return) {
        out = defaultValue(proc.returnType.kind());
        return true;
    }
    std::string error;
    return convert(returnValue, proc.returnType.kind(), out, error) || fail(call, error);
}

bool Interpreter::Impl::callCommand(const std::string& name, const Node& call, std::vector<Value> args, Value& out)
{
    // Indexing would insert an empty entry for an unknown name, so callers check that the command
    // exists first.
    CommandFn command = commands[name];  // a copy: the command may remove itself
    CommandCall invocation;
    invocation.name = name;
    invocation.args = std::move(args);
    invocation.line = call.line;
    out = Value();
    return command(self, invocation, out);
}

// Maya finds a proc that nobody defined yet in a script of its name.
bool Interpreter::Impl::autoSource(const std::string& name)
{
    for (const std::string& folder : self.scriptPaths) {
        std::error_code ignored;
        std::filesystem::path candidate = std::filesystem::u8path(folder) / std::filesystem::u8path(name + ".mel");
        // The error_code form reports an unreadable path as false instead of throwing. The first
        // folder holding the file decides: if that script fails or does not define the proc, later
        // folders are not tried.
        if (std::filesystem::is_regular_file(candidate, ignored)) {
            return sourceFile(candidate.u8string()) && findProc(name) != nullptr;
        }
    }
    return false;
}

bool Interpreter::Impl::evalCatch(const Node& node, Value& out)
{
    // A counter rather than a flag, so that a quiet catch inside another does not end the outer
    // one's quiet.
    if (node.quiet) {
        ++quiet;
    }
    Value ignored;
    bool ok = eval(*node.kids[0], ignored);
    if (node.quiet) {
        --quiet;
    }
    // Failure becomes an ordinary value, 1 for an error and 0 for success, and the caller carries
    // on either way.
    out = Value::ofInt(ok ? 0 : 1);
    return true;
}

// tokenize(text, [separators,] $array): splits at any of the separators
// (blanks when none are given), fills the array, returns the count.
bool Interpreter::Impl::evalTokenize(const Node& node, Value& out)
{
    if (node.kids.size() != 2 && node.kids.size() != 3) {
        return fail(node, "tokenize: expects a string, optional separators and a string array variable.");
    }
    // The last argument is a place to write to, not a value to read, so it is not evaluated and
    // may be undeclared.
    const Node& target = *node.kids.back();
    if (target.kind != NodeKind::Variable) {
        return fail(target, "tokenize: the last argument must be a string array variable.");
    }
    Value text;
    if (!eval(*node.kids[0], text)) {
        return false;
    }
    Value separators = Value::ofString(" \t\n\r");
    if (node.kids.size() == 3 && !eval(*node.kids[1], separators)) {
        return false;
    }
    if (text.isArray() || separators.isArray()) {
        return fail(node, "tokenize: expects a string, optional separators and a string array variable.");
    }
    // Splitting is finished before the array is touched, so the source text may come from that
    // same array.
    std::vector<std::string> tokens = splitTokens(text.asString(), separators.asString());
    VarPtr variable = lookup(target.text);
    if (!variable) {
        variable = declare(target.text, Kind::StringArray);
    }
    if (variable->kind != Kind::StringArray) {
        return fail(target, "tokenize: \"" + target.text + "\" is not a string array.");
    }
    const int count = static_cast<int>(tokens.size());
    // Replaces the old content rather than adding to it. The count was taken before the move
    // empties tokens.
    variable->sa = std::move(tokens);
    out = Value::ofInt(count);
    return true;
}

}  // namespace mel
