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

// The functions every nested statement or expression passes through are
// kept out of line: inlined into one another they make each level of a
// script's recursion take much more of the stack.
#if defined(__GNUC__)
#define MEL_OUT_OF_LINE __attribute__((noinline))
#else
#define MEL_OUT_OF_LINE
#endif

// How a statement ended.
enum class Flow {
    Normal,
    Break,
    Continue,
    Return,
    Error
};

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
    int quiet = 0;                   // inside catchQuiet: errors are not shown
    std::uintptr_t stackBase = 0;    // frame of the outermost run
    std::uintptr_t stackBudget = 0;  // how far below it the evaluator may go
    std::uintptr_t stackFloor = 0;   // the parser, which runs below the evaluator, stops above this
    Value returnValue;               // what the last `return` gave
    Value lastValue;                 // value of the last statement of the running text

    double time = 1.0;
    std::vector<std::function<void(double)>> timeObservers;
    UiTree ui;

    // --- messages (interpreter.cpp) ---
    std::string located(const std::string& message) const;
    void reportError(const std::string& message);
    bool fail(const Node& at, const std::string& message);

    // --- running text (interpreter.cpp) ---
    // Called on entering the interpreter from outside: measures the stack.
    void enter();
    MEL_OUT_OF_LINE bool runText(const std::string& text, const std::string& name, Value* result);
    bool sourceFile(const std::string& nameOrPath);
    bool findScript(const std::string& nameOrPath, std::string& path) const;
    // Reads the file at exactly this path and runs it.
    bool runFile(const std::string& path);
    // Done before a script runs: define its procs, run its literal `source`s.
    bool prepare(const Node& node, const std::string& name);

    // --- statements (eval_statements.cpp) ---
    MEL_OUT_OF_LINE Flow exec(const Node& node);
    MEL_OUT_OF_LINE Flow execExpression(const Node& node);
    MEL_OUT_OF_LINE Flow execBlock(const Node& block, bool newScope);
    MEL_OUT_OF_LINE Flow execStatements(const std::vector<NodePtr>& statements, size_t from);
    MEL_OUT_OF_LINE Flow execDeclaration(const Node& node);
    MEL_OUT_OF_LINE Flow execIf(const Node& node);
    MEL_OUT_OF_LINE Flow execWhile(const Node& node);
    MEL_OUT_OF_LINE Flow execFor(const Node& node);
    MEL_OUT_OF_LINE Flow execForIn(const Node& node);
    MEL_OUT_OF_LINE Flow execSwitch(const Node& node);
    MEL_OUT_OF_LINE Flow execReturn(const Node& node);
    MEL_OUT_OF_LINE bool truth(const Node& condition, bool& result);

    // --- expressions (eval_expressions.cpp) ---
    MEL_OUT_OF_LINE bool eval(const Node& node, Value& out);
    MEL_OUT_OF_LINE bool evalLiteral(const Node& node, Value& out);
    MEL_OUT_OF_LINE bool evalVector(const Node& node, Value& out);
    MEL_OUT_OF_LINE bool evalArray(const Node& node, Value& out);
    MEL_OUT_OF_LINE bool evalVariable(const Node& node, Value& out);
    MEL_OUT_OF_LINE bool evalComponent(const Node& node, Value& out);
    MEL_OUT_OF_LINE bool evalUnary(const Node& node, Value& out);
    MEL_OUT_OF_LINE bool evalTernary(const Node& node, Value& out);
    MEL_OUT_OF_LINE bool evalCast(const Node& node, Value& out);
    MEL_OUT_OF_LINE bool evalBinaryChain(const Node& node, Value& out);
    MEL_OUT_OF_LINE bool evalAssign(const Node& node, Value& out);
    MEL_OUT_OF_LINE bool evalIncrement(const Node& node, Value& out);
    MEL_OUT_OF_LINE bool evalIndex(const Node& node, Value& out);
    VarPtr lookup(const std::string& name) const;
    VarPtr declare(const std::string& name, Kind kind);
    MEL_OUT_OF_LINE bool store(const Node& target, const Value& value, const Node& at);
    bool stackExhausted(const Node& at);

    // --- calls (eval_calls.cpp) ---
    MEL_OUT_OF_LINE bool evalCall(const Node& node, Value& out);
    MEL_OUT_OF_LINE bool evalCatch(const Node& node, Value& out);
    std::shared_ptr<ProcDef> findProc(const std::string& name) const;
    MEL_OUT_OF_LINE bool callProc(const std::shared_ptr<ProcDef>& proc, const Node& call, std::vector<Value>& args,
                                  std::vector<VarPtr>& byReference, Value& out);
    MEL_OUT_OF_LINE bool callCommand(const std::string& name, const Node& call, std::vector<Value> args, Value& out);
    MEL_OUT_OF_LINE bool bindArguments(const ProcDef& proc, const Node& call, std::vector<Value>& args,
                                       std::vector<VarPtr>& byReference, Scope& frame);
    MEL_OUT_OF_LINE bool procResult(const ProcDef& proc, const Node& call, Flow flow, Value& out);
    bool autoSource(const std::string& name);
    MEL_OUT_OF_LINE bool evalTokenize(const Node& node, Value& out);
};

// Registration of the built-in commands, by group.
void addLanguageBuiltins(Interpreter::Impl& impl);
void addStringBuiltins(Interpreter::Impl& impl);
void addMathBuiltins(Interpreter::Impl& impl);
void addSessionBuiltins(Interpreter::Impl& impl);
void addFileBuiltins(Interpreter::Impl& impl);
void addUiCommands(Interpreter::Impl& impl);
void addDialogCommands(Interpreter::Impl& impl);

}  // namespace mel
