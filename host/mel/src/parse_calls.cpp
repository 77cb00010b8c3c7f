// Calls: command syntax (`cmd -flag value word;`), function syntax
// (`cmd(args)`), backticks, and telling the two syntaxes apart.
#include <algorithm>

#include "mel/interpreter.h"
#include "parser_impl.h"

namespace mel {

namespace {

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9');
}

}  // namespace

size_t Parser::skipBlanksAndComments(size_t at) const
{
    while (at < text_.size()) {
        char c = text_[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            ++at;
        } else if (c == '/' && at + 1 < text_.size() && text_[at + 1] == '/') {
            while (at < text_.size() && text_[at] != '\n') {
                ++at;
            }
        } else if (c == '/' && at + 1 < text_.size() && text_[at + 1] == '*') {
            size_t close = text_.find("*/", at + 2);
            at = close == std::string_view::npos ? text_.size() : close + 2;
        } else {
            break;
        }
    }
    return at;
}

// After a command name: is this `name(args)` standing alone (function
// syntax), or command syntax whose first word happens to be a parenthesised
// expression, as in `setAttr ($node + ".tx") 5;`?
bool Parser::looksLikeFunctionCall(size_t afterName) const
{
    size_t at = skipBlanksAndComments(afterName);
    if (at >= text_.size() || text_[at] != '(') {
        return false;
    }
    int depth = 0;
    while (at < text_.size()) {
        char c = text_[at];
        if (c == '"') {
            ++at;
            while (at < text_.size() && text_[at] != '"') {
                at += text_[at] == '\\' ? 2 : 1;
            }
            ++at;
            continue;
        }
        if (c == '/' && at + 1 < text_.size() && (text_[at + 1] == '/' || text_[at + 1] == '*')) {
            at = skipBlanksAndComments(at);
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            ++at;
            break;
        }
        ++at;
    }
    if (depth != 0) {
        return true;  // unbalanced: let the expression parser report it
    }
    at = skipBlanksAndComments(at);
    return at >= text_.size() || text_[at] == ';' || text_[at] == '}' || text_[at] == '`';
}

// A word that is a name followed at once by '(' is a call: `print size($a);`.
bool Parser::isCallWord(const Token& word) const
{
    size_t after = word.offset + word.text.size();
    if (after >= text_.size() || text_[after] != '(' || word.text.empty() || !isNameStart(word.text[0]) ||
        isKeyword(word.text)) {
        return false;
    }
    return std::all_of(word.text.begin(), word.text.end(), isNameChar);
}

// After `for (`: [type] $name in ...
bool Parser::forInAhead() const
{
    Lexer ahead(text_);
    ahead.seek(LexPosition{cur_.offset, cur_.line, cur_.column});
    Token token = ahead.next();
    Kind ignored;
    if (token.kind == TokenKind::Ident && typeFromName(token.text, ignored)) {
        token = ahead.next();
    }
    if (token.kind != TokenKind::Variable) {
        return false;
    }
    token = ahead.next();
    return token.kind == TokenKind::Ident && token.text == "in";
}

NodePtr Parser::parseCallStatement()
{
    const Where at = here();
    if (looksLikeFunctionCall(lexer_.position().offset)) {
        return parseExpressionStatement();
    }
    NodePtr call = parseCommandSyntax(false);
    if (!call || !endStatement()) {
        return nullptr;
    }
    NodePtr statement = make(NodeKind::ExprStatement, at);
    statement->kids.push_back(std::move(call));
    return finish(std::move(statement));
}

// cmd -flag value word "string" (expr) `cmd` $var ...  (cur_ is at cmd).
// Ends before ';', '}' or the end, or at the closing backtick.
NodePtr Parser::parseCommandSyntax(bool inBacktick)
{
    NodePtr call = make(NodeKind::Call, here());
    call->text = cur_.text;
    call->commandSyntax = true;
    lexer_.rewind(cur_);
    lexer_.next();  // the command name again
    while (!failed_) {
        const Token word = lexer_.nextWord();
        if (word.kind == TokenKind::Error) {
            return fail(Where{word.line, word.column}, word.text.c_str());
        }
        if (word.kind == TokenKind::End) {
            cur_ = word;
            if (inBacktick) {
                return failHere();
            }
            break;
        }
        if (word.kind != TokenKind::Op) {
            if (!parseCommandWord(*call, word)) {
                return nullptr;
            }
            continue;
        }
        // One of ; } ` ( ) { $ : read it as an ordinary token.
        lexer_.rewind(word);
        advance();
        if (isOp(";") || isOp("}")) {
            if (inBacktick) {
                return failHere();
            }
            break;
        }
        if (isOp("`") && inBacktick) {
            break;
        }
        if (isOp(")")) {
            return failHere();
        }
        NodePtr argument = parsePostfix();
        if (!argument) {
            return nullptr;
        }
        call->kids.push_back(std::move(argument));
        lexer_.rewind(cur_);
    }
    if (failed_) {
        return nullptr;
    }
    if (call->text == "source" && call->kids.size() == 1 && call->kids[0]->kind == NodeKind::StringLiteral) {
        call->compileTime = true;
    }
    return finish(std::move(call));
}

// A string, a number, a bare word, or a call written into the words.
bool Parser::parseCommandWord(Node& call, const Token& word)
{
    if (word.kind == TokenKind::Word && isCallWord(word)) {
        lexer_.rewind(word);
        advance();
        NodePtr argument = parsePostfix();
        if (!argument) {
            return false;
        }
        call.kids.push_back(std::move(argument));
        lexer_.rewind(cur_);
        return true;
    }
    const Where at{word.line, word.column};
    NodePtr literal;
    if (word.kind == TokenKind::Int || word.kind == TokenKind::Float) {
        literal = make(word.kind == TokenKind::Int ? NodeKind::IntLiteral : NodeKind::FloatLiteral, at);
        literal->number = word.number;
    } else {
        literal = make(NodeKind::StringLiteral, at);  // strings and bare words alike
        literal->text = word.text;
    }
    call.kids.push_back(finish(std::move(literal)));
    return !failed_;
}

// `cmd args` or `proc(args)`   (cur_ is at the opening backtick)
NodePtr Parser::parseBacktick()
{
    advance();
    if (failed_ || cur_.kind != TokenKind::Ident || isKeyword(cur_.text)) {
        return failHere();
    }
    NodePtr call;
    if (looksLikeFunctionCall(lexer_.position().offset)) {
        call = parsePrimary();
    } else {
        call = parseCommandSyntax(true);
    }
    if (!call || !expectOp("`")) {
        return nullptr;
    }
    return call;
}

NodePtr Parser::parseArguments(NodePtr call)
{
    const bool parsed = parseParenthesizedList([&] {
        NodePtr argument = parseExpression();
        if (!argument) {
            return false;
        }
        call->kids.push_back(std::move(argument));
        return true;
    });
    if (!parsed) {
        return nullptr;
    }
    return finish(std::move(call));
}

}  // namespace mel
