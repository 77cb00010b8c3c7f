// The parser's state and grammar rules, private to the library. Rules are
// split over parse_statements.cpp, parse_calls.cpp and parse_expressions.cpp.
//
// The parser recurses once per level of nesting, so its rules are kept out
// of line and copy no tokens: that keeps each level's share of the stack
// small, and a depth and stack guard turn deeper nesting into an error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ast.h"
#include "lexer.h"
#include "parser.h"

#if defined(__GNUC__)
#define MEL_PARSE_RULE __attribute__((noinline))
#else
#define MEL_PARSE_RULE
#endif

namespace mel {

bool typeFromName(const std::string& name, Kind& kind);

class Parser {
public:
    Parser(std::string_view text, std::uintptr_t stackFloor);
    bool parse(Program& program, SyntaxError& error);

private:
    struct Where {
        int line;
        int column;
    };

    // Counts one level of nesting for as long as it lives.
    class DepthGuard {
    public:
        explicit DepthGuard(Parser& parser);
        ~DepthGuard() { --parser_.depth_; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

    private:
        Parser& parser_;
    };

    // --- tokens and nodes (parser.cpp) ---
    MEL_PARSE_RULE void advance();
    Where here() const { return Where{cur_.line, cur_.column}; }
    bool isOp(const char* op) const { return cur_.kind == TokenKind::Op && cur_.text == op; }
    bool isIdent(const char* name) const { return cur_.kind == TokenKind::Ident && cur_.text == name; }
    bool isTypeName() const;
    // Kind and text of the token after the current one, without moving.
    MEL_PARSE_RULE bool nextIs(TokenKind kind, const char* text = nullptr);
    std::nullptr_t fail(Where at, const char* message = "Syntax error");
    std::nullptr_t failHere();  // at the current token, with its own message when it is bad
    bool expectOp(const char* op);
    bool endStatement();
    NodePtr make(NodeKind kind, Where at);
    NodePtr finish(NodePtr node);
    // "(" items ")" with one "," between items and none after the last, as
    // call arguments and proc parameters are written. `parseItem` reads one
    // item and returns false once it has failed.
    template <typename ParseItem>
    bool parseParenthesizedList(ParseItem parseItem);

    // --- statements (parse_statements.cpp) ---
    MEL_PARSE_RULE NodePtr parseStatement(bool topLevel);
    MEL_PARSE_RULE NodePtr parseKeywordStatement(bool topLevel, bool& handled);
    MEL_PARSE_RULE NodePtr parseExpressionStatement();
    MEL_PARSE_RULE NodePtr parseBlock();
    MEL_PARSE_RULE NodePtr parseCondition();
    MEL_PARSE_RULE NodePtr parseIf();
    MEL_PARSE_RULE NodePtr parseWhile();
    MEL_PARSE_RULE NodePtr parseDoWhile();
    MEL_PARSE_RULE NodePtr parseFor();
    MEL_PARSE_RULE NodePtr parseForIn(Where at);
    MEL_PARSE_RULE NodePtr parseExpressionList(const char* terminator);
    MEL_PARSE_RULE NodePtr parseSwitch();
    MEL_PARSE_RULE NodePtr parseJump(NodeKind kind);
    MEL_PARSE_RULE NodePtr parseReturn();
    MEL_PARSE_RULE NodePtr parseDeclaration(bool global, bool terminated, Where at);
    MEL_PARSE_RULE NodePtr parseProc(bool global, Where at);
    bool parseParam(Param& param);

    // --- calls (parse_calls.cpp) ---
    size_t skipBlanksAndComments(size_t at) const;
    bool looksLikeFunctionCall(size_t afterName) const;
    bool isCallWord(const Token& word) const;
    MEL_PARSE_RULE bool forInAhead() const;
    MEL_PARSE_RULE NodePtr parseCallStatement();
    MEL_PARSE_RULE NodePtr parseCommandSyntax(bool inBacktick);
    MEL_PARSE_RULE bool parseCommandWord(Node& call, const Token& word);
    MEL_PARSE_RULE NodePtr parseBacktick();
    MEL_PARSE_RULE NodePtr parseArguments(NodePtr call);

    // --- expressions (parse_expressions.cpp) ---
    MEL_PARSE_RULE NodePtr parseExpression();
    MEL_PARSE_RULE NodePtr parseTernary();
    MEL_PARSE_RULE NodePtr parseBinary(int minPrecedence);
    MEL_PARSE_RULE NodePtr parseUnary();
    bool castAhead(Kind& kind) const;
    MEL_PARSE_RULE NodePtr parsePostfix();
    MEL_PARSE_RULE NodePtr parseList(NodeKind kind, const char* close);
    MEL_PARSE_RULE NodePtr parsePrimary();
    MEL_PARSE_RULE NodePtr parseNamed();

    std::string_view text_;
    Lexer lexer_;
    Token cur_;
    bool failed_ = false;
    SyntaxError error_;
    int depth_ = 0;
    std::uintptr_t stackFloor_;  // frames below this address are refused; 0 for no check
};

template <typename ParseItem>
bool Parser::parseParenthesizedList(ParseItem parseItem)
{
    if (!expectOp("(")) {
        return false;
    }
    while (!failed_ && !isOp(")")) {
        if (!parseItem()) {
            return false;
        }
        if (isOp(",")) {
            advance();
            if (isOp(")")) {
                failHere();
                return false;
            }
        } else if (!isOp(")")) {
            failHere();
            return false;
        }
    }
    return expectOp(")");
}

}  // namespace mel
