// Expressions, by precedence: assignment, ternary, the binary operators
// (by precedence climbing), unary operators and casts, postfix, primaries.
#include "mel/interpreter.h"
#include "parser_impl.h"

namespace mel {

namespace {

// Builds the node tree for one expression. Control runs down from parseExpression through
// parseTernary, parseBinary, parseUnary and parsePostfix to parsePrimary, so tighter binding ends
// up deeper in the tree; brackets and call-like forms start again at parseExpression. The rules
// share cur_: each begins with it on its own first token and leaves it on the first token it does
// not use. Null means the parse has failed and the error is recorded, so callers just pass it up.
// A node gets its kids before finish(), which computes its depth from them.
int binaryPrecedence(const Token& token)
{
    if (token.kind != TokenKind::Op) {
        // Callers pass a minimum of at least 1, so -1 ends parseBinary's loop at any token that is
        // not a binary operator.
        return -1;
    }
    const std::string& op = token.text;
    if (op == "||")
        return 1;
    if (op == "&&")
        return 2;
    if (op == "==" || op == "!=")
        return 3;
    if (op == "<" || op == "<=" || op == ">" || op == ">=")
        return 4;
    if (op == "+" || op == "-")
        return 5;
    if (op == "*" || op == "/" || op == "%" || op == "^")
        return 6;
    return -1;
}

bool isAssignOp(const Token& token)
{
    return token.kind == TokenKind::Op &&
           (token.text == "=" || token.text == "+=" || token.text == "-=" || token.text == "*=" || token.text == "/=");
}

// Looks at the node kind alone. Parentheses leave no node, so ($x) = 3 is accepted, while a
// Component is not listed, so $v.x = 1 is refused.
bool isAssignable(const Node& node)
{
    return node.kind == NodeKind::Variable || node.kind == NodeKind::Index;
}

}  // namespace

// Nesting is counted once per level: in parseStatement, in parseUnary (which
// every nested expression passes through) and on the right of an assignment
// or a ternary, which recurse without passing through it.
NodePtr Parser::parseExpression()
{
    if (failed_) {
        return nullptr;
    }
    NodePtr target = parseTernary();
    if (!target || !isAssignOp(cur_)) {
        return target;
    }
    if (!isAssignable(*target)) {
        // cur_ is still on the operator, so the error points there. "$a ? $b : $c = 3" ends here:
        // the ternary has already taken $c, and its node cannot be assigned to.
        return failHere();
    }
    NodePtr node = make(NodeKind::Assign, here());
    node->text = cur_.text;
    advance();
    DepthGuard guard(*this);
    // Recursing on the right groups from the right: $a = $b = 3 becomes Assign($a, Assign($b, 3)).
    NodePtr value = parseExpression();
    if (!value) {
        return nullptr;
    }
    node->kids.push_back(std::move(target));
    node->kids.push_back(std::move(value));
    return finish(std::move(node));
}

NodePtr Parser::parseTernary()
{
    NodePtr condition = parseBinary(1);
    if (!condition || !isOp("?")) {
        return condition;
    }
    NodePtr node = make(NodeKind::Ternary, here());
    advance();
    // The middle part is closed off by ":", so it may be a full expression, assignments included;
    // the last part may not.
    NodePtr then = parseExpression();
    if (!then || !expectOp(":")) {
        return nullptr;
    }
    DepthGuard guard(*this);
    // Groups from the right: a ? b : c ? d : e has the second ternary as the third kid of the
    // first.
    NodePtr otherwise = parseTernary();
    if (!otherwise) {
        return nullptr;
    }
    node->kids.push_back(std::move(condition));
    node->kids.push_back(std::move(then));
    node->kids.push_back(std::move(otherwise));
    return finish(std::move(node));
}

// Reads operators of at least minPrecedence, folding each result into `left`. With 1 + 2 * 3, "+"
// has 5 and the right side is read with minimum 6, so it takes "*" and yields 1 + (2 * 3).
NodePtr Parser::parseBinary(int minPrecedence)
{
    NodePtr left = parseUnary();
    while (left) {
        const int precedence = binaryPrecedence(cur_);
        if (precedence < minPrecedence) {
            break;
        }
        NodeKind kind = cur_.text == "&&" ? NodeKind::And : cur_.text == "||" ? NodeKind::Or : NodeKind::Binary;
        NodePtr node = make(kind, here());
        node->text = cur_.text;
        advance();
        // The + 1 makes equal operators group from the left: in 1 - 2 - 3 the right side stops at
        // the second "-" (5 < 6), and this loop builds (1 - 2) - 3.
        NodePtr right = parseBinary(precedence + 1);
        if (!right) {
            return nullptr;
        }
        node->kids.push_back(std::move(left));
        node->kids.push_back(std::move(right));
        left = finish(std::move(node));
    }
    return left;
}

// At "(": is it "(type)", a cast? Read from the text, so nothing is copied.
bool Parser::castAhead(Kind& kind) const
{
    size_t at = skipBlanksAndComments(cur_.offset + 1);
    size_t nameEnd = at;
    while (nameEnd < text_.size() && ((text_[nameEnd] >= 'a' && text_[nameEnd] <= 'z'))) {
        ++nameEnd;
    }
    // `kind` is written before the ")" is checked, so it means nothing to the caller unless the
    // result is true.
    if (!typeFromName(std::string(text_.substr(at, nameEnd - at)), kind)) {
        return false;
    }
    at = skipBlanksAndComments(nameEnd);
    // The ")" must follow the name directly: "(int) $x" is a cast, but "(int($x))" is a
    // parenthesized expression and goes on to parsePostfix.
    return at < text_.size() && text_[at] == ')';
}

NodePtr Parser::parseUnary()
{
    // The guard may itself fail the parse when the nesting is too deep, which is why failed_ is
    // tested after it.
    DepthGuard guard(*this);
    if (failed_) {
        return nullptr;
    }
    const Where at = here();
    if (isOp("-") || isOp("!") || isOp("+")) {
        const char sign = cur_.text[0];
        advance();
        NodePtr operand = parseUnary();
        if (!operand || sign == '+') {
            // A unary plus leaves no node, though it still needs an operand.
            return operand;
        }
        // The sign is folded into the literal, so -5 is an IntLiteral of -5 and not a Unary node.
        // The operand has been finished already and keeps its depth.
        if (sign == '-' && (operand->kind == NodeKind::IntLiteral || operand->kind == NodeKind::FloatLiteral)) {
            operand->number = -operand->number;
            return operand;
        }
        NodePtr node = make(NodeKind::Unary, at);
        node->text = std::string(1, sign);
        node->kids.push_back(std::move(operand));
        return finish(std::move(node));
    }
    if (isOp("++") || isOp("--")) {
        NodePtr node = make(NodeKind::PreIncrement, at);
        node->text = cur_.text;
        advance();
        NodePtr target = parseUnary();
        if (!target) {
            return nullptr;
        }
        if (!isAssignable(*target)) {
            // cur_ is past the operand by now, so the error is placed at the saved operator
            // position.
            return fail(at);
        }
        node->kids.push_back(std::move(target));
        return finish(std::move(node));
    }
    Kind castKind;
    if (isOp("(") && castAhead(castKind)) {
        // castAhead() has already seen these three tokens in the text, so they are skipped
        // unchecked.
        advance();  // (
        advance();  // type
        advance();  // )
        // The cast covers one unary operand with its postfixes: (int)$a[0] + 1 casts $a[0], then
        // adds.
        NodePtr operand = parseUnary();
        if (!operand) {
            return nullptr;
        }
        NodePtr node = make(NodeKind::Cast, at);
        node->type.scalar = castKind;
        node->kids.push_back(std::move(operand));
        return finish(std::move(node));
    }
    return parsePostfix();
}

// Each postfix wraps what has been read so far, so $a[0][1] becomes Index(Index($a, 0), 1). The
// new nodes carry the position of the postfix operator, not of the operand.
NodePtr Parser::parsePostfix()
{
    NodePtr node = parsePrimary();
    while (node) {
        const Where at = here();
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
            // The result of an increment is not assignable, so a second ++ after $a++ is refused
            // here.
            if (!isAssignable(*node)) {
                return fail(at);
            }
            NodePtr increment = make(NodeKind::PostIncrement, at);
            increment->text = cur_.text;
            advance();
            increment->kids.push_back(std::move(node));
            node = finish(std::move(increment));
        } else if (isOp(".")) {
            advance();
            if (cur_.kind != TokenKind::Ident || (cur_.text != "x" && cur_.text != "y" && cur_.text != "z")) {
                return failHere();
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

// cur_ must be on the opening token, which is skipped unchecked. An empty list gives a node
// without kids.
NodePtr Parser::parseList(NodeKind kind, const char* close)
{
    NodePtr node = make(kind, here());
    advance();
    while (!failed_ && !isOp(close)) {
        NodePtr element = parseExpression();
        if (!element) {
            return nullptr;
        }
        node->kids.push_back(std::move(element));
        if (isOp(",")) {
            // The loop tests for `close` again after a comma, so a trailing one is accepted: {1,
            // 2,} has two kids.
            advance();
        } else if (!isOp(close)) {
            return failHere();
        }
    }
    if (!expectOp(close)) {
        return nullptr;
    }
    return finish(std::move(node));
}

NodePtr Parser::parsePrimary()
{
    if (failed_) {
        return nullptr;
    }
    const Where at = here();
    switch (cur_.kind) {
        case TokenKind::Int:
        case TokenKind::Float: {
            NodePtr node = make(cur_.kind == TokenKind::Int ? NodeKind::IntLiteral : NodeKind::FloatLiteral, at);
            node->number = cur_.number;
            advance();
            return finish(std::move(node));
        }
        case TokenKind::String:
        case TokenKind::Variable: {
            NodePtr node = make(cur_.kind == TokenKind::String ? NodeKind::StringLiteral : NodeKind::Variable, at);
            node->text = cur_.text;
            advance();
            return finish(std::move(node));
        }
        case TokenKind::Op:
            if (isOp("(")) {
                advance();
                NodePtr inner = parseExpression();
                if (!inner || !expectOp(")")) {
                    return nullptr;
                }
                // The inner node is returned as it is, so parentheses show only in the shape of
                // the tree.
                return inner;
            }
            if (isOp("{")) {
                return parseList(NodeKind::ArrayLiteral, "}");
            }
            if (isOp("<<")) {
                NodePtr vector = parseList(NodeKind::VectorLiteral, ">>");
                // The elements are counted after the list is read, so <<1, 2>> is reported at its
                // opening token.
                if (vector && vector->kids.size() != 3) {
                    return fail(at);
                }
                return vector;
            }
            if (isOp("`")) {
                return parseBacktick();
            }
            return failHere();
        case TokenKind::Ident:
            return parseNamed();
        default:
            return failHere();
    }
}

// A name in an expression: a call, catch(), a cast written as a call, or one
// of the boolean words.
NodePtr Parser::parseNamed()
{
    const Where at = here();
    // Starts as a Call and is changed or dropped once the next token shows which form this is.
    NodePtr node = make(NodeKind::Call, at);
    node->text = cur_.text;
    advance();
    if (!isOp("(")) {
        bool value = false;
        if (!booleanWord(node->text, value)) {
            return fail(at);
        }
        // A boolean word becomes an IntLiteral of 1 or 0, so no separate node kind is needed.
        NodePtr truth = make(NodeKind::IntLiteral, at);
        truth->number = value ? 1 : 0;
        return finish(std::move(truth));
    }
    Kind castKind;
    const bool isCatch = node->text == "catch" || node->text == "catchQuiet";
    const bool isCast = typeFromName(node->text, castKind);
    if (isCatch || isCast) {
        if (isCatch) {
            node->kind = NodeKind::Catch;
            node->quiet = node->text == "catchQuiet";
        } else {
            node->kind = NodeKind::Cast;  // int("12"), string(5)
            node->type.scalar = castKind;
        }
        advance();
        // Exactly one operand is read, so int() and int(1, 2) are both errors.
        NodePtr operand = parseExpression();
        if (!operand || !expectOp(")")) {
            return nullptr;
        }
        node->kids.push_back(std::move(operand));
        return finish(std::move(node));
    }
    // Must come after the cast test, because the type names are keywords too and would be refused
    // here.
    if (isKeyword(node->text)) {
        return fail(at);
    }
    return parseArguments(std::move(node));
}

}  // namespace mel
