#include "parser.h"

#include <algorithm>
#include <cstring>

#include "lexer.h"
#include "mel/interpreter.h"

namespace mel {

namespace {

// Height of the tree; long operator chains are flat loops for the parser but
// left-deep trees, so they get a larger bound than the parser's recursion.
constexpr int kMaxTreeHeight = 4 * Interpreter::kMaxNesting;

const char* const kKeywords[] = {"if",  "else",   "for",    "in",     "while",  "do",    "switch",
                                 "case", "default", "break",  "continue", "return", "proc", "global",
                                 "int", "float",  "string", "vector"};

bool typeFromName(const std::string& name, Kind& kind) {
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

int binaryPrecedence(const Token& token) {
    if (token.kind != TokenKind::Op) {
        return -1;
    }
    const std::string& op = token.text;
    if (op == "||") return 1;
    if (op == "&&") return 2;
    if (op == "==" || op == "!=") return 3;
    if (op == "<" || op == "<=" || op == ">" || op == ">=") return 4;
    if (op == "+" || op == "-") return 5;
    if (op == "*" || op == "/" || op == "%" || op == "^") return 6;
    return -1;
}

bool isAssignOp(const Token& token) {
    return token.kind == TokenKind::Op &&
           (token.text == "=" || token.text == "+=" || token.text == "-=" || token.text == "*=" || token.text == "/=");
}

bool isAssignable(const Node& node) {
    return node.kind == NodeKind::Variable || node.kind == NodeKind::Index;
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text), lexer_(text) { advance(); }

    bool parse(Program& program, SyntaxError& error) {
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

private:
    struct Mark {
        Token cur;
        LexPosition position;
    };

    // Counts the parser's own recursion so deep nesting fails cleanly.
    class DepthGuard {
    public:
        explicit DepthGuard(Parser& parser) : parser_(parser) {
            if (++parser_.depth_ > Interpreter::kMaxNesting) {
                parser_.fail(parser_.cur_, "Nesting too deep");
            }
        }
        ~DepthGuard() { --parser_.depth_; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

    private:
        Parser& parser_;
    };

    // --- tokens -----------------------------------------------------------

    void advance() { cur_ = lexer_.next(); }
    Mark mark() const { return Mark{cur_, lexer_.position()}; }
    void reset(const Mark& m) {
        cur_ = m.cur;
        lexer_.seek(m.position);
    }
    bool isOp(const char* op) const { return cur_.kind == TokenKind::Op && cur_.text == op; }
    bool isIdent(const char* name) const { return cur_.kind == TokenKind::Ident && cur_.text == name; }
    bool isTypeName() const {
        Kind kind;
        return cur_.kind == TokenKind::Ident && typeFromName(cur_.text, kind);
    }

    std::nullptr_t fail(const Token& at, const char* message = "Syntax error") {
        if (!failed_) {
            failed_ = true;
            error_.line = at.line;
            error_.column = at.column;
            // A bad token explains itself better than "Syntax error".
            error_.message = at.kind == TokenKind::Error ? at.text : message;
        }
        return nullptr;
    }

    bool expectOp(const char* op) {
        if (failed_) {
            return false;
        }
        if (!isOp(op)) {
            fail(cur_);
            return false;
        }
        advance();
        return true;
    }

    // A statement ends with ';', or without one right before '}' or the end.
    bool endStatement() {
        if (isOp(";")) {
            advance();
            return true;
        }
        if (isOp("}") || cur_.kind == TokenKind::End) {
            return true;
        }
        fail(cur_);
        return false;
    }

    NodePtr make(NodeKind kind, const Token& at) {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->line = at.line;
        node->column = at.column;
        return node;
    }

    // Completes a node: its height from its children, bounded.
    NodePtr finish(NodePtr node) {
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
        if (node->depth > kMaxTreeHeight) {
            Token at;
            at.line = node->line;
            at.column = node->column;
            return fail(at, "Nesting too deep");
        }
        return node;
    }

    // --- statements -------------------------------------------------------

    NodePtr parseStatement(bool topLevel) {
        DepthGuard guard(*this);
        if (failed_) {
            return nullptr;
        }
        const Token at = cur_;
        switch (cur_.kind) {
            case TokenKind::End:
                return fail(cur_);
            case TokenKind::Error:
                return fail(cur_);
            case TokenKind::Op:
                if (isOp(";")) {
                    advance();
                    return make(NodeKind::Empty, at);
                }
                if (isOp("{")) {
                    return parseBlock();
                }
                return parseExpressionStatement();
            case TokenKind::Ident:
                break;
            default:
                return parseExpressionStatement();
        }
        const std::string& word = cur_.text;
        if (word == "if") return parseIf();
        if (word == "while") return parseWhile();
        if (word == "do") return parseDoWhile();
        if (word == "for") return parseFor();
        if (word == "switch") return parseSwitch();
        if (word == "break" || word == "continue") {
            NodePtr node = make(word == "break" ? NodeKind::Break : NodeKind::Continue, at);
            advance();
            return endStatement() ? finish(std::move(node)) : nullptr;
        }
        if (word == "return") return parseReturn();
        if (word == "proc" || word == "global") {
            Mark before = mark();
            bool global = word == "global";
            if (global) {
                advance();
            }
            if (isIdent("proc")) {
                if (!topLevel) {
                    return fail(at);
                }
                return parseProc(global, at);
            }
            reset(before);
            if (global) {
                advance();
                if (!isTypeName()) {
                    return fail(cur_);
                }
                return parseDeclaration(true, true, at);
            }
            return fail(at);
        }
        if (isTypeName()) {
            Mark before = mark();
            advance();
            bool declaration = cur_.kind == TokenKind::Variable;
            reset(before);
            if (declaration) {
                return parseDeclaration(false, true, at);
            }
            return parseExpressionStatement();  // a cast such as string(5)
        }
        if (word == "catch" || word == "catchQuiet") {
            return parseExpressionStatement();
        }
        if (isKeyword(word)) {
            return fail(cur_);
        }
        return parseCallStatement();
    }

    NodePtr parseExpressionStatement() {
        const Token at = cur_;
        NodePtr node = make(NodeKind::ExprStatement, at);
        NodePtr expression = parseExpression();
        if (!expression || !endStatement()) {
            return nullptr;
        }
        node->kids.push_back(std::move(expression));
        return finish(std::move(node));
    }

    NodePtr parseBlock() {
        NodePtr block = make(NodeKind::Block, cur_);
        if (!expectOp("{")) {
            return nullptr;
        }
        while (!failed_ && !isOp("}")) {
            if (cur_.kind == TokenKind::End) {
                return fail(cur_);
            }
            NodePtr statement = parseStatement(false);
            if (statement) {
                block->kids.push_back(std::move(statement));
            }
        }
        if (!expectOp("}")) {
            return nullptr;
        }
        return finish(std::move(block));
    }

    NodePtr parseCondition() {
        if (!expectOp("(")) {
            return nullptr;
        }
        NodePtr condition = parseExpression();
        if (!condition || !expectOp(")")) {
            return nullptr;
        }
        return condition;
    }

    NodePtr parseIf() {
        NodePtr node = make(NodeKind::If, cur_);
        advance();
        NodePtr condition = parseCondition();
        NodePtr then = condition ? parseStatement(false) : nullptr;
        if (!then) {
            return nullptr;
        }
        node->kids.push_back(std::move(condition));
        node->kids.push_back(std::move(then));
        if (isIdent("else")) {
            advance();
            NodePtr otherwise = parseStatement(false);
            if (!otherwise) {
                return nullptr;
            }
            node->kids.push_back(std::move(otherwise));
        } else {
            node->kids.push_back(nullptr);
        }
        return finish(std::move(node));
    }

    NodePtr parseWhile() {
        NodePtr node = make(NodeKind::While, cur_);
        advance();
        NodePtr condition = parseCondition();
        NodePtr body = condition ? parseStatement(false) : nullptr;
        if (!body) {
            return nullptr;
        }
        node->kids.push_back(std::move(condition));
        node->kids.push_back(std::move(body));
        return finish(std::move(node));
    }

    NodePtr parseDoWhile() {
        NodePtr node = make(NodeKind::DoWhile, cur_);
        advance();
        NodePtr body = parseStatement(false);
        if (!body) {
            return nullptr;
        }
        if (!isIdent("while")) {
            return fail(cur_);
        }
        advance();
        NodePtr condition = parseCondition();
        if (!condition || !endStatement()) {
            return nullptr;
        }
        node->kids.push_back(std::move(body));
        node->kids.push_back(std::move(condition));
        return finish(std::move(node));
    }

    NodePtr parseExpressionList(const char* terminator) {
        NodePtr list = make(NodeKind::ExprList, cur_);
        while (!failed_) {
            NodePtr expression = parseExpression();
            if (!expression) {
                return nullptr;
            }
            list->kids.push_back(std::move(expression));
            if (!isOp(",")) {
                break;
            }
            advance();
        }
        if (!isOp(terminator)) {
            return fail(cur_);
        }
        return finish(std::move(list));
    }

    NodePtr parseFor() {
        const Token at = cur_;
        advance();
        if (!expectOp("(")) {
            return nullptr;
        }
        // for ($x in $list) / for (string $x in $list)
        Mark before = mark();
        TypeSpec loopType;
        if (isTypeName()) {
            typeFromName(cur_.text, loopType.scalar);
            advance();
        }
        if (cur_.kind == TokenKind::Variable) {
            Token variable = cur_;
            advance();
            if (isIdent("in")) {
                advance();
                NodePtr node = make(NodeKind::ForIn, at);
                node->text = variable.text;
                node->type = loopType;
                NodePtr list = parseExpression();
                if (!list || !expectOp(")")) {
                    return nullptr;
                }
                NodePtr body = parseStatement(false);
                if (!body) {
                    return nullptr;
                }
                node->kids.push_back(std::move(list));
                node->kids.push_back(std::move(body));
                return finish(std::move(node));
            }
        }
        reset(before);

        NodePtr node = make(NodeKind::For, at);
        NodePtr init;
        if (isTypeName()) {
            init = parseDeclaration(false, false, cur_);
            if (!init) {
                return nullptr;
            }
        } else if (!isOp(";")) {
            init = parseExpressionList(";");
            if (!init) {
                return nullptr;
            }
        }
        if (!expectOp(";")) {
            return nullptr;
        }
        NodePtr condition;
        if (!isOp(";")) {
            condition = parseExpression();
            if (!condition) {
                return nullptr;
            }
        }
        if (!expectOp(";")) {
            return nullptr;
        }
        NodePtr step;
        if (!isOp(")")) {
            step = parseExpressionList(")");
            if (!step) {
                return nullptr;
            }
        }
        if (!expectOp(")")) {
            return nullptr;
        }
        NodePtr body = parseStatement(false);
        if (!body) {
            return nullptr;
        }
        node->kids.push_back(std::move(init));
        node->kids.push_back(std::move(condition));
        node->kids.push_back(std::move(step));
        node->kids.push_back(std::move(body));
        return finish(std::move(node));
    }

    NodePtr parseSwitch() {
        NodePtr node = make(NodeKind::Switch, cur_);
        advance();
        NodePtr value = parseCondition();
        if (!value || !expectOp("{")) {
            return nullptr;
        }
        node->kids.push_back(std::move(value));
        while (!failed_ && !isOp("}")) {
            if (cur_.kind == TokenKind::End) {
                return fail(cur_);
            }
            if (isIdent("case") || isIdent("default")) {
                NodePtr marker = make(NodeKind::Case, cur_);
                bool isDefault = isIdent("default");
                advance();
                if (!isDefault) {
                    NodePtr label = parseExpression();
                    if (!label) {
                        return nullptr;
                    }
                    marker->kids.push_back(std::move(label));
                }
                if (!expectOp(":")) {
                    return nullptr;
                }
                node->kids.push_back(finish(std::move(marker)));
                continue;
            }
            NodePtr statement = parseStatement(false);
            if (statement) {
                node->kids.push_back(std::move(statement));
            }
        }
        if (!expectOp("}")) {
            return nullptr;
        }
        return finish(std::move(node));
    }

    NodePtr parseReturn() {
        NodePtr node = make(NodeKind::Return, cur_);
        advance();
        if (!isOp(";") && !isOp("}") && cur_.kind != TokenKind::End) {
            NodePtr value = parseExpression();
            if (!value) {
                return nullptr;
            }
            node->kids.push_back(std::move(value));
        }
        if (!endStatement()) {
            return nullptr;
        }
        return finish(std::move(node));
    }

    // [global] type $a [= v], $b[] ...   (cur_ is at the type name)
    NodePtr parseDeclaration(bool global, bool terminated, const Token& at) {
        NodePtr node = make(NodeKind::Declaration, at);
        node->global = global;
        typeFromName(cur_.text, node->type.scalar);
        advance();
        while (!failed_) {
            if (cur_.kind != TokenKind::Variable) {
                return fail(cur_);
            }
            NodePtr declarator = make(NodeKind::Declarator, cur_);
            declarator->text = cur_.text;
            advance();
            NodePtr size;
            if (isOp("[")) {
                declarator->isArray = true;
                advance();
                if (!isOp("]")) {
                    size = parseExpression();
                    if (!size) {
                        return nullptr;
                    }
                }
                if (!expectOp("]")) {
                    return nullptr;
                }
            }
            NodePtr initial;
            if (isOp("=")) {
                advance();
                initial = parseExpression();
                if (!initial) {
                    return nullptr;
                }
            }
            declarator->kids.push_back(std::move(initial));
            declarator->kids.push_back(std::move(size));
            node->kids.push_back(finish(std::move(declarator)));
            if (!isOp(",")) {
                break;
            }
            advance();
        }
        if (terminated && !endStatement()) {
            return nullptr;
        }
        return finish(std::move(node));
    }

    bool parseTypeWithArray(TypeSpec& type) {
        if (!isTypeName()) {
            fail(cur_);
            return false;
        }
        typeFromName(cur_.text, type.scalar);
        advance();
        if (isOp("[")) {
            advance();
            if (!expectOp("]")) {
                return false;
            }
            type.array = true;
        }
        return true;
    }

    // proc [type] name(type $a, type $b[]) { ... }   (cur_ is at "proc")
    NodePtr parseProc(bool global, const Token& at) {
        advance();
        auto proc = std::make_shared<ProcDef>();
        proc->global = global;
        proc->line = at.line;
        if (isTypeName()) {
            proc->returns = true;
            if (!parseTypeWithArray(proc->returnType)) {
                return nullptr;
            }
        }
        if (cur_.kind != TokenKind::Ident || isKeyword(cur_.text)) {
            return fail(cur_);
        }
        proc->name = cur_.text;
        advance();
        if (!expectOp("(")) {
            return nullptr;
        }
        while (!failed_ && !isOp(")")) {
            Param param;
            if (!isTypeName()) {
                return fail(cur_);
            }
            typeFromName(cur_.text, param.type.scalar);
            advance();
            if (cur_.kind != TokenKind::Variable) {
                return fail(cur_);
            }
            param.name = cur_.text;
            advance();
            if (isOp("[")) {
                advance();
                if (!expectOp("]")) {
                    return nullptr;
                }
                param.type.array = true;
            }
            proc->params.push_back(std::move(param));
            if (isOp(",")) {
                advance();
                if (isOp(")")) {
                    return fail(cur_);
                }
            } else if (!isOp(")")) {
                return fail(cur_);
            }
        }
        if (!expectOp(")")) {
            return nullptr;
        }
        if (!isOp("{")) {
            return fail(cur_);
        }
        NodePtr body = parseBlock();
        if (!body) {
            return nullptr;
        }
        proc->body = std::shared_ptr<Node>(body.release());
        NodePtr node = make(NodeKind::ProcDefinition, at);
        node->proc = std::move(proc);
        return finish(std::move(node));
    }

    // --- calls --------------------------------------------------------------

    size_t skipBlanksAndComments(size_t at) const {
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
    // syntax), or command syntax whose first word happens to be a
    // parenthesised expression, as in `setAttr ($node + ".tx") 5;`?
    bool looksLikeFunctionCall(size_t afterName) const {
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

    NodePtr parseCallStatement() {
        const Token at = cur_;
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
    NodePtr parseCommandSyntax(bool inBacktick) {
        NodePtr call = make(NodeKind::Call, cur_);
        call->text = cur_.text;
        call->commandSyntax = true;
        lexer_.rewind(cur_);
        lexer_.next();  // the command name again
        while (!failed_) {
            Token word = lexer_.nextWord();
            switch (word.kind) {
                case TokenKind::Error:
                    return fail(word);
                case TokenKind::End:
                    cur_ = word;
                    if (inBacktick) {
                        return fail(word);
                    }
                    break;
                case TokenKind::String: {
                    NodePtr literal = make(NodeKind::StringLiteral, word);
                    literal->text = word.text;
                    call->kids.push_back(finish(std::move(literal)));
                    continue;
                }
                case TokenKind::Word: {
                    NodePtr literal = make(NodeKind::StringLiteral, word);
                    literal->text = word.text;
                    call->kids.push_back(finish(std::move(literal)));
                    continue;
                }
                case TokenKind::Int:
                case TokenKind::Float: {
                    NodePtr literal = make(word.kind == TokenKind::Int ? NodeKind::IntLiteral : NodeKind::FloatLiteral, word);
                    literal->number = word.number;
                    call->kids.push_back(finish(std::move(literal)));
                    continue;
                }
                default:
                    break;
            }
            if (word.kind == TokenKind::End) {
                break;
            }
            // One of ; } ` ( ) { $ : read it as an ordinary token.
            lexer_.rewind(word);
            advance();
            if (isOp(";") || isOp("}")) {
                if (inBacktick) {
                    return fail(cur_);
                }
                break;
            }
            if (isOp("`") && inBacktick) {
                break;
            }
            if (isOp(")")) {
                return fail(cur_);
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

    // `cmd args` or `proc(args)`   (cur_ is at the opening backtick)
    NodePtr parseBacktick() {
        DepthGuard guard(*this);
        advance();
        if (failed_ || cur_.kind != TokenKind::Ident || isKeyword(cur_.text)) {
            return fail(cur_);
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

    NodePtr parseArguments(NodePtr call) {
        if (!expectOp("(")) {
            return nullptr;
        }
        while (!failed_ && !isOp(")")) {
            NodePtr argument = parseExpression();
            if (!argument) {
                return nullptr;
            }
            call->kids.push_back(std::move(argument));
            if (isOp(",")) {
                advance();
                if (isOp(")")) {
                    return fail(cur_);
                }
            } else if (!isOp(")")) {
                return fail(cur_);
            }
        }
        if (!expectOp(")")) {
            return nullptr;
        }
        return finish(std::move(call));
    }

    // --- expressions ------------------------------------------------------

    NodePtr parseExpression() {
        DepthGuard guard(*this);
        if (failed_) {
            return nullptr;
        }
        NodePtr target = parseTernary();
        if (!target || !isAssignOp(cur_)) {
            return target;
        }
        if (!isAssignable(*target)) {
            return fail(cur_);
        }
        NodePtr node = make(NodeKind::Assign, cur_);
        node->text = cur_.text;
        advance();
        NodePtr value = parseExpression();
        if (!value) {
            return nullptr;
        }
        node->kids.push_back(std::move(target));
        node->kids.push_back(std::move(value));
        return finish(std::move(node));
    }

    NodePtr parseTernary() {
        NodePtr condition = parseBinary(1);
        if (!condition || !isOp("?")) {
            return condition;
        }
        NodePtr node = make(NodeKind::Ternary, cur_);
        advance();
        NodePtr then = parseExpression();
        if (!then || !expectOp(":")) {
            return nullptr;
        }
        DepthGuard guard(*this);
        NodePtr otherwise = parseTernary();
        if (!otherwise) {
            return nullptr;
        }
        node->kids.push_back(std::move(condition));
        node->kids.push_back(std::move(then));
        node->kids.push_back(std::move(otherwise));
        return finish(std::move(node));
    }

    NodePtr parseBinary(int minPrecedence) {
        NodePtr left = parseUnary();
        while (left) {
            int precedence = binaryPrecedence(cur_);
            if (precedence < minPrecedence) {
                break;
            }
            const Token op = cur_;
            advance();
            NodePtr right = parseBinary(precedence + 1);
            if (!right) {
                return nullptr;
            }
            NodeKind kind = op.text == "&&" ? NodeKind::And : op.text == "||" ? NodeKind::Or : NodeKind::Binary;
            NodePtr node = make(kind, op);
            node->text = op.text;
            node->kids.push_back(std::move(left));
            node->kids.push_back(std::move(right));
            left = finish(std::move(node));
        }
        return left;
    }

    NodePtr parseUnary() {
        DepthGuard guard(*this);
        if (failed_) {
            return nullptr;
        }
        const Token at = cur_;
        if (isOp("-") || isOp("!") || isOp("+")) {
            advance();
            NodePtr operand = parseUnary();
            if (!operand || at.text == "+") {
                return operand;
            }
            if (at.text == "-" && (operand->kind == NodeKind::IntLiteral || operand->kind == NodeKind::FloatLiteral)) {
                operand->number = -operand->number;
                return operand;
            }
            NodePtr node = make(NodeKind::Unary, at);
            node->text = at.text;
            node->kids.push_back(std::move(operand));
            return finish(std::move(node));
        }
        if (isOp("++") || isOp("--")) {
            advance();
            NodePtr target = parseUnary();
            if (!target) {
                return nullptr;
            }
            if (!isAssignable(*target)) {
                return fail(at);
            }
            NodePtr node = make(NodeKind::PreIncrement, at);
            node->text = at.text;
            node->kids.push_back(std::move(target));
            return finish(std::move(node));
        }
        if (isOp("(")) {
            // (type) expression
            Mark before = mark();
            advance();
            if (isTypeName()) {
                TypeSpec type;
                typeFromName(cur_.text, type.scalar);
                advance();
                if (isOp(")")) {
                    advance();
                    NodePtr operand = parseUnary();
                    if (!operand) {
                        return nullptr;
                    }
                    NodePtr node = make(NodeKind::Cast, at);
                    node->type = type;
                    node->kids.push_back(std::move(operand));
                    return finish(std::move(node));
                }
            }
            reset(before);
        }
        return parsePostfix();
    }

    NodePtr parsePostfix() {
        NodePtr node = parsePrimary();
        while (node) {
            const Token at = cur_;
            if (isOp("[")) {
                advance();
                NodePtr index = parseExpression();
                if (!index || !expectOp("]")) {
                    return nullptr;
                }
                NodePtr indexed = make(NodeKind::Index, at);
                indexed->kids.push_back(std::move(node));
                indexed->kids.push_back(std::move(index));
                node = finish(std::move(indexed));
            } else if (isOp("++") || isOp("--")) {
                if (!isAssignable(*node)) {
                    return fail(at);
                }
                advance();
                NodePtr increment = make(NodeKind::PostIncrement, at);
                increment->text = at.text;
                increment->kids.push_back(std::move(node));
                node = finish(std::move(increment));
            } else if (isOp(".")) {
                advance();
                if (cur_.kind != TokenKind::Ident || (cur_.text != "x" && cur_.text != "y" && cur_.text != "z")) {
                    return fail(cur_);
                }
                NodePtr component = make(NodeKind::Component, at);
                component->text = cur_.text;
                advance();
                component->kids.push_back(std::move(node));
                node = finish(std::move(component));
            } else {
                break;
            }
        }
        return node;
    }

    NodePtr parseList(NodeKind kind, const char* close) {
        NodePtr node = make(kind, cur_);
        advance();
        while (!failed_ && !isOp(close)) {
            NodePtr element = parseExpression();
            if (!element) {
                return nullptr;
            }
            node->kids.push_back(std::move(element));
            if (isOp(",")) {
                advance();
            } else if (!isOp(close)) {
                return fail(cur_);
            }
        }
        if (!expectOp(close)) {
            return nullptr;
        }
        return finish(std::move(node));
    }

    NodePtr parsePrimary() {
        if (failed_) {
            return nullptr;
        }
        const Token at = cur_;
        switch (cur_.kind) {
            case TokenKind::Int:
            case TokenKind::Float: {
                NodePtr node = make(cur_.kind == TokenKind::Int ? NodeKind::IntLiteral : NodeKind::FloatLiteral, at);
                node->number = cur_.number;
                advance();
                return finish(std::move(node));
            }
            case TokenKind::String: {
                NodePtr node = make(NodeKind::StringLiteral, at);
                node->text = cur_.text;
                advance();
                return finish(std::move(node));
            }
            case TokenKind::Variable: {
                NodePtr node = make(NodeKind::Variable, at);
                node->text = cur_.text;
                advance();
                return finish(std::move(node));
            }
            case TokenKind::Op:
                if (isOp("(")) {
                    DepthGuard guard(*this);
                    advance();
                    NodePtr inner = parseExpression();
                    if (!inner || !expectOp(")")) {
                        return nullptr;
                    }
                    return inner;
                }
                if (isOp("{")) {
                    return parseList(NodeKind::ArrayLiteral, "}");
                }
                if (isOp("<<")) {
                    NodePtr vector = parseList(NodeKind::VectorLiteral, ">>");
                    if (vector && vector->kids.size() != 3) {
                        return fail(at);
                    }
                    return vector;
                }
                if (isOp("`")) {
                    return parseBacktick();
                }
                return fail(cur_);
            case TokenKind::Ident:
                return parseNamed();
            default:
                return fail(cur_);
        }
    }

    NodePtr parseNamed() {
        const Token at = cur_;
        const std::string& name = cur_.text;
        advance();
        bool called = isOp("(");
        if (!called) {
            static const char* const kTrue[] = {"true", "on", "yes"};
            static const char* const kFalse[] = {"false", "off", "no"};
            for (int truth = 0; truth < 2; ++truth) {
                for (const char* word : truth ? kTrue : kFalse) {
                    if (name == word) {
                        NodePtr node = make(NodeKind::IntLiteral, at);
                        node->number = truth;
                        return finish(std::move(node));
                    }
                }
            }
            return fail(at);
        }
        if (name == "catch" || name == "catchQuiet") {
            NodePtr node = make(NodeKind::Catch, at);
            node->quiet = name == "catchQuiet";
            advance();
            NodePtr guarded = parseExpression();
            if (!guarded || !expectOp(")")) {
                return nullptr;
            }
            node->kids.push_back(std::move(guarded));
            return finish(std::move(node));
        }
        Kind castKind;
        if (typeFromName(name, castKind)) {
            // int("12"), string(5): a cast written as a call.
            NodePtr node = make(NodeKind::Cast, at);
            node->type.scalar = castKind;
            advance();
            NodePtr operand = parseExpression();
            if (!operand || !expectOp(")")) {
                return nullptr;
            }
            node->kids.push_back(std::move(operand));
            return finish(std::move(node));
        }
        if (isKeyword(name)) {
            return fail(at);
        }
        NodePtr call = make(NodeKind::Call, at);
        call->text = name;
        return parseArguments(std::move(call));
    }

    std::string_view text_;
    Lexer lexer_;
    Token cur_;
    bool failed_ = false;
    SyntaxError error_;
    int depth_ = 0;
};

}  // namespace

Kind TypeSpec::kind() const {
    if (!array) {
        return scalar;
    }
    switch (scalar) {
        case Kind::Int: return Kind::IntArray;
        case Kind::Float: return Kind::FloatArray;
        case Kind::String: return Kind::StringArray;
        case Kind::Vector: return Kind::VectorArray;
        default: return Kind::Void;
    }
}

bool isKeyword(const std::string& name) {
    return std::find_if(std::begin(kKeywords), std::end(kKeywords),
                        [&](const char* keyword) { return name == keyword; }) != std::end(kKeywords);
}

bool parseProgram(std::string_view text, Program& program, SyntaxError& error) {
    Parser parser(text);
    return parser.parse(program, error);
}

std::string formatSyntaxError(const SyntaxError& error, const std::string& sourceName) {
    std::string where = std::to_string(error.line) + "." + std::to_string(error.column);
    if (sourceName.empty()) {
        return "Line " + where + ": " + error.message;
    }
    return "file: " + sourceName + " line " + where + ": " + error.message;
}

}  // namespace mel
