// The interpreter's state and its evaluator. Private to the library: the
// evaluator is split over eval_*.cpp, the built-in commands over
// builtins_*.cpp and ui_*.cpp, all working on this one state.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ast.h"
#include "mel/interpreter.h"
#include "ui_tree.h"

namespace mel {

// A variable: the kind of its Value is its declared type.
using VarPtr = std::shared_ptr<Value>;
using Scope = std::unordered_map<std::string, VarPtr>;

// How a statement ended.
enum class Flow { Normal, Break, Continue, Return, Error };

struct Interpreter::Impl {
    Impl(Interpreter& owner, Output& out);

    Interpreter& self;
    Output& sink;

    std::map<std::string, CommandFn> commands;
    std::map<std::string, std::shared_ptr<ProcDef>> globalProcs;
    // Procs declared without `global` are seen only by code of the same file.
    std::map<std::string, std::map<std::string, std::shared_ptr<ProcDef>>> localProcs;
    Scope globals;
    Scope topLevel;  // variables of top-level code, kept from one run to the next

    // Where execution stands.
    std::vector<Scope*> scopes;  // the running frame's scopes, innermost last
    std::string sourceName;      // file of the code running now; empty for typed text
    int line = 0;
    int callDepth = 0;
    int sourceDepth = 0;
    int runDepth = 0;
    int quiet = 0;               // inside catchQuiet: errors are not shown
    std::uintptr_t stackBase = 0;
    Value returnValue;           // what the last `return` gave
    Value lastValue;             // value of the last statement of the running text

    double time = 1.0;
    std::vector<std::function<void(double)>> timeObservers;
    UiTree ui;

    // --- messages (interpreter.cpp) ---
    std::string located(const std::string& message) const;
    void reportError(const std::string& message);
    bool fail(const Node& at, const std::string& message);

    // --- running text (interpreter.cpp) ---
    bool runText(const std::string& text, const std::string& name, Value* result);
    bool sourceFile(const std::string& nameOrPath);
    bool findScript(const std::string& nameOrPath, std::string& path) const;
    // Done before a script runs: define its procs, run its literal `source`s.
    bool prepare(const Node& node, const std::string& name);

    // --- statements (eval_statements.cpp) ---
    Flow exec(const Node& node);
    Flow execBlock(const Node& block, bool newScope);
    Flow execStatements(const std::vector<NodePtr>& statements, size_t from);
    Flow execDeclaration(const Node& node);
    Flow execFor(const Node& node);
    Flow execForIn(const Node& node);
    Flow execSwitch(const Node& node);
    bool truth(const Node& condition, bool& result);

    // --- expressions (eval_expressions.cpp) ---
    bool eval(const Node& node, Value& out);
    bool evalBinaryChain(const Node& node, Value& out);
    bool evalAssign(const Node& node, Value& out);
    bool evalIncrement(const Node& node, Value& out);
    bool evalIndex(const Node& node, Value& out);
    VarPtr lookup(const std::string& name) const;
    VarPtr declare(const std::string& name, Kind kind);
    bool store(const Node& target, const Value& value, const Node& at);
    bool stackExhausted(const Node& at);

    // --- calls (eval_calls.cpp) ---
    bool evalCall(const Node& node, Value& out);
    bool evalCatch(const Node& node, Value& out);
    std::shared_ptr<ProcDef> findProc(const std::string& name) const;
    bool callProc(const std::shared_ptr<ProcDef>& proc, const Node& call, std::vector<Value>& args,
                  std::vector<VarPtr>& byReference, Value& out);
    bool callCommand(const std::string& name, const Node& call, std::vector<Value> args, Value& out);
    bool autoSource(const std::string& name);
    bool evalTokenize(const Node& node, Value& out);
};

// Registration of the built-in commands, by group.
void addLanguageBuiltins(Interpreter::Impl& impl);
void addStringBuiltins(Interpreter::Impl& impl);
void addMathBuiltins(Interpreter::Impl& impl);
void addSessionBuiltins(Interpreter::Impl& impl);
void addUiCommands(Interpreter::Impl& impl);
void addDialogCommands(Interpreter::Impl& impl);

}  // namespace mel
