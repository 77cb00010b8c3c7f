// The syntax tree the parser builds and the evaluator walks. One node type
// serves expressions and statements; `kind` says which slots are used.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mel/value.h"

namespace mel {

// A declared type: a scalar kind (Int, Float, String, Vector), possibly an array.
struct DeclaredType {
    Kind scalar = Kind::Void;
    bool array = false;
    Kind kind() const;  // the Value kind a variable of this type holds
};

enum class NodeKind {
    // Expressions
    IntLiteral,     // number
    FloatLiteral,   // number
    StringLiteral,  // text
    VectorLiteral,  // kids: x, y, z
    ArrayLiteral,   // kids: elements
    Variable,       // text: "$name"
    Index,          // kids: array, index
    Component,      // kids: vector; text: "x", "y" or "z"
    Unary,          // text: "-", "!"; kids: operand
    PreIncrement,   // text: "++" or "--"; kids: target
    PostIncrement,  // text: "++" or "--"; kids: target
    Binary,         // text: operator; kids: left, right
    And,            // kids: left, right (short-circuit)
    Or,             // kids: left, right (short-circuit)
    Ternary,        // kids: condition, then, else
    Assign,         // text: "=", "+=", ...; kids: target, value
    Call,           // text: name; kids: arguments; commandSyntax says how it was written
    Cast,           // type; kids: operand
    Catch,          // kids: guarded expression; quiet for catchQuiet
    // Statements
    ExprStatement,  // kids: expression
    ExprList,       // kids: expressions (for-loop parts)
    Declaration,    // type; global; kids: Declarator nodes
    Declarator,     // text: "$name"; isArray; kids: [initial value or null, array size or null]
    Block,          // kids: statements
    If,             // kids: condition, then, one more condition and then per `else if`, else or null
    While,          // kids: condition, body
    DoWhile,        // kids: body, condition
    For,            // kids: init (ExprList or null), condition or null, step (ExprList or null), body
    ForIn,          // text: "$name"; type (Void when not declared here); kids: array, body
    Switch,         // kids: value, then Case markers and statements in order
    Case,           // kids: value, or none for default
    Break,
    Continue,
    Return,          // kids: value or none
    ProcDefinition,  // proc
    Empty,
};

struct ProcDef;

struct Node {
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();  // frees a subtree of any height without recursing

    NodeKind kind = NodeKind::Empty;
    int line = 0;
    int column = 0;
    int depth = 1;  // how deep the evaluator recurses into the subtree, bounded by the parser
    std::string text;
    double number = 0.0;
    DeclaredType type;
    bool commandSyntax = false;  // Call
    bool quiet = false;          // Catch
    bool global = false;         // Declaration
    bool isArray = false;        // Declarator
    bool compileTime = false;    // Call to `source` with a literal name: done before the script runs
    std::vector<std::unique_ptr<Node>> kids;
    std::shared_ptr<ProcDef> proc;  // ProcDefinition
};

using NodePtr = std::unique_ptr<Node>;

struct Param {
    DeclaredType type;
    std::string name;  // with its '$'
};

struct ProcDef {
    std::string name;
    bool global = false;
    bool returns = false;
    DeclaredType returnType;
    std::vector<Param> params;
    std::shared_ptr<Node> body;  // a Block; shared so a running proc survives its redefinition
    std::string sourceName;      // file it came from; empty for typed text
    int line = 0;
};

// A compiled script: its statements in order.
struct Program {
    std::vector<NodePtr> statements;
};

}  // namespace mel
