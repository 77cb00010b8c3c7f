#include "parser.h"

#include <algorithm>

#include "mel/interpreter.h"
#include "parser_impl.h"
#include "stack_room.h"
#include "value_ops.h"

namespace mel {

namespace {

// How deep the evaluator may recurse into a tree. The parser's own recursion
// is bounded by kMaxNesting, but a few rules (the right of an assignment or
// a ternary) nest without passing its guard, so the tree gets this bound too.
constexpr int kMaxTreeHeight = 4 * Interpreter::kMaxNesting;

bool isOperatorChain(const Node& node)
{
    return node.kind == NodeKind::Binary || node.kind == NodeKind::And || node.kind == NodeKind::Or;
}

const char* const kKeywords[] = {"if",    "else",     "for",    "in",   "while",  "do",  "switch", "case",   "default",
                                 "break", "continue", "return", "proc", "global", "int", "float",  "string", "vector"};

}  // namespace

bool typeFromName(const std::string& name, Kind& kind)
{
    if (name == "int") {
        kind = Kind::Int;
    } else if (name == "float") {
        kind = Kind::Float;
    } else if (name == "string") {
        kind = Kind::String;
    } else if (name == "vector") {
        kind = Kind::Vector;
    } else {
        return false;
    }
    return true;
}

Kind DeclaredType::kind() const
{
    return array ? arrayKindOf(scalar) : scalar;
}

bool isKeyword(const std::string& name)
{
    return std::find_if(std::begin(kKeywords), std::end(kKeywords),
                        [&](const char* keyword) { return name == keyword; }) != std::end(kKeywords);
}

Node::~Node()
{
    // A long operator chain is a tree as deep as it is long; freeing it by
    // recursion could use up the stack, so the subtrees are freed from a list.
    std::vector<NodePtr> pending;
    for (NodePtr& kid : kids) {
        if (kid) {
            pending.push_back(std::move(kid));
        }
    }
    while (!pending.empty()) {
        NodePtr node = std::move(pending.back());
        pending.pop_back();
        for (NodePtr& kid : node->kids) {
            if (kid) {
                pending.push_back(std::move(kid));
            }
        }
    }
}

// --- Parser basics ------------------------------------------------------------

Parser::Parser(std::string_view text, std::uintptr_t stackFloor) : text_(text), lexer_(text), stackFloor_(stackFloor)
{
    advance();
}

Parser::DepthGuard::DepthGuard(Parser& parser) : parser_(parser)
{
    ++parser_.depth_;
    if (parser_.depth_ > Interpreter::kMaxNesting ||
        (parser_.stackFloor_ != 0 && frameAddress() < parser_.stackFloor_)) {
        parser_.fail(parser_.here(), "Nesting too deep");
    }
}

bool Parser::parse(Program& program, SyntaxError& error)
{
    while (!failed_ && cur_.kind != TokenKind::End) {
        NodePtr statement = parseStatement(true);
        if (statement) {
            program.statements.push_back(std::move(statement));
        }
    }
    if (failed_) {
        error = error_;
        program.statements.clear();
        return false;
    }
    return true;
}

void Parser::advance()
{
    cur_ = lexer_.next();
}

bool Parser::isTypeName() const
{
    Kind kind;
    return cur_.kind == TokenKind::Ident && typeFromName(cur_.text, kind);
}

bool Parser::nextIs(TokenKind kind, const char* text)
{
    const LexPosition position = lexer_.position();
    const Token next = lexer_.next();
    lexer_.seek(position);
    return next.kind == kind && (text == nullptr || next.text == text);
}

std::nullptr_t Parser::fail(Where at, const char* message)
{
    if (!failed_) {
        failed_ = true;
        error_.line = at.line;
        error_.column = at.column;
        error_.message = message;
    }
    return nullptr;
}

std::nullptr_t Parser::failHere()
{
    // A bad token explains itself better than "Syntax error".
    return fail(here(), cur_.kind == TokenKind::Error ? cur_.text.c_str() : "Syntax error");
}

bool Parser::expectOp(const char* op)
{
    if (failed_) {
        return false;
    }
    if (!isOp(op)) {
        failHere();
        return false;
    }
    advance();
    return true;
}

// A statement ends with ';', or without one right before '}' or the end.
bool Parser::endStatement()
{
    if (isOp(";")) {
        advance();
        return true;
    }
    if (isOp("}") || cur_.kind == TokenKind::End) {
        return true;
    }
    failHere();
    return false;
}

NodePtr Parser::make(NodeKind kind, Where at)
{
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->line = at.line;
    node->column = at.column;
    return node;
}

// Completes a node: how deep the evaluator goes into it, bounded. An
// operator chain (a + b + c ...) is a left-deep tree that the evaluator
// walks with a loop, one level above all of its operands, so continuing a
// chain adds no depth: a chain is not nesting.
NodePtr Parser::finish(NodePtr node)
{
    if (failed_ || !node) {
        return nullptr;
    }
    int height = 0;
    for (const NodePtr& kid : node->kids) {
        if (kid) {
            height = std::max(height, kid->depth);
        }
    }
    node->depth = height + 1;
    if (isOperatorChain(*node) && isOperatorChain(*node->kids[0])) {
        node->depth = std::max(node->kids[0]->depth, node->kids[1]->depth + 1);
    }
    if (node->depth > kMaxTreeHeight) {
        return fail(Where{node->line, node->column}, "Nesting too deep");
    }
    return node;
}

// --- entry points -------------------------------------------------------------

bool parseProgram(std::string_view text, Program& program, SyntaxError& error, std::uintptr_t stackFloor)
{
    Parser parser(text, stackFloor);
    return parser.parse(program, error);
}

std::string formatSyntaxError(const SyntaxError& error, const std::string& sourceName)
{
    std::string where = std::to_string(error.line) + "." + std::to_string(error.column);
    if (sourceName.empty()) {
        return "Line " + where + ": " + error.message;
    }
    return "file: " + sourceName + " line " + where + ": " + error.message;
}

}  // namespace mel
