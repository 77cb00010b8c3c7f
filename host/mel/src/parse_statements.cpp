// Statements: blocks, control flow, declarations and procs.
#include "mel/interpreter.h"
#include "parser_impl.h"

namespace mel {

// Builds nodes for whole statements. parseStatement picks a rule from the current token, and rules
// with bodies call it again for them, passing false for topLevel so that a proc inside a body is
// refused. Identifiers go to parseKeywordStatement first, and to parseCallStatement if it does not
// handle them. A null result means failure, recorded in failed_, while an omitted optional part is
// a null kid or is left out, depending on the node. The position of a kid tells its role, so the
// order of the push_back calls matters to whatever reads the tree.
NodePtr Parser::parseStatement(bool topLevel)
{
    DepthGuard guard(*this);
    if (failed_) {
        return nullptr;
    }
    switch (cur_.kind) {
        case TokenKind::End:
        case TokenKind::Error:
            // The text can end here when a body is missing, as in "if ($x)" with nothing after it.
            return failHere();
        case TokenKind::Op:
            if (isOp(";")) {
                // An empty statement needs a real node: "while ($x);" would otherwise look like a
                // failed body.
                NodePtr empty = make(NodeKind::Empty, here());
                advance();
                return empty;
            }
            // A "{" at the start of a statement is a block, so an array literal cannot begin one.
            return isOp("{") ? parseBlock() : parseExpressionStatement();
        case TokenKind::Ident: {
            bool handled = false;
            NodePtr statement = parseKeywordStatement(topLevel, handled);
            if (handled) {
                return statement;
            }
            if (isKeyword(cur_.text)) {
                // Reached by reserved words that start no statement, such as an "else" without its
                // "if".
                return failHere();
            }
            return parseCallStatement();
        }
        default:
            return parseExpressionStatement();
    }
}

// Statements that begin with a reserved word; `handled` is false for others.
NodePtr Parser::parseKeywordStatement(bool topLevel, bool& handled)
{
    // Set first and cleared only at the end, so a null result with `handled` true is a failure and
    // not "try something else".
    handled = true;
    const Where at = here();
    if (isIdent("if"))
        return parseIf();
    if (isIdent("while"))
        return parseWhile();
    if (isIdent("do"))
        return parseDoWhile();
    if (isIdent("for"))
        return parseFor();
    if (isIdent("switch"))
        return parseSwitch();
    if (isIdent("break"))
        return parseJump(NodeKind::Break);
    if (isIdent("continue"))
        return parseJump(NodeKind::Continue);
    if (isIdent("return"))
        return parseReturn();
    if (isIdent("proc")) {
        return topLevel ? parseProc(false, at) : fail(at);
    }
    if (isIdent("global")) {
        advance();
        if (isIdent("proc")) {
            // `at` still holds the position of "global", for the error as well as for the nodes
            // built below.
            return topLevel ? parseProc(true, at) : fail(at);
        }
        return isTypeName() ? parseDeclaration(true, true, at) : failHere();
    }
    // The token after the type decides: "string $s" declares a variable, "string(5)" is a cast
    // used as a statement.
    if (isTypeName() && nextIs(TokenKind::Variable)) {
        return parseDeclaration(false, true, at);
    }
    if (isTypeName() || isIdent("catch") || isIdent("catchQuiet")) {
        return parseExpressionStatement();  // string(5); catch(...);
    }
    handled = false;
    return nullptr;
}

NodePtr Parser::parseExpressionStatement()
{
    NodePtr node = make(NodeKind::ExprStatement, here());
    NodePtr expression = parseExpression();
    if (!expression || !endStatement()) {
        return nullptr;
    }
    node->kids.push_back(std::move(expression));
    return finish(std::move(node));
}

// Also used for proc bodies. The kids are the statements in source order, none for "{}".
NodePtr Parser::parseBlock()
{
    NodePtr block = make(NodeKind::Block, here());
    if (!expectOp("{")) {
        return nullptr;
    }
    while (!failed_ && !isOp("}")) {
        if (cur_.kind == TokenKind::End) {
            return failHere();
        }
        NodePtr statement = parseStatement(false);
        // Null here means failed_ is set, which ends the loop.
        if (statement) {
            block->kids.push_back(std::move(statement));
        }
    }
    if (!expectOp("}")) {
        return nullptr;
    }
    return finish(std::move(block));
}

// The parentheses are required but leave no node. Any expression will do, including an assignment.
NodePtr Parser::parseCondition()
{
    if (!expectOp("(")) {
        return nullptr;
    }
    NodePtr condition = parseExpression();
    if (!condition || !expectOp(")")) {
        return nullptr;
    }
    return condition;
}

// The kids are condition and body pairs followed by one last place for the else, so their number
// is odd: "if (a) x; else if (b) y; else z;" gives a, x, b, y, z. An else belongs to the nearest
// if, because the body is read first and takes it.
NodePtr Parser::parseIf()
{
    NodePtr node = make(NodeKind::If, here());
    advance();
    NodePtr condition = parseCondition();
    NodePtr then = condition ? parseStatement(false) : nullptr;
    if (!then) {
        return nullptr;
    }
    node->kids.push_back(std::move(condition));
    node->kids.push_back(std::move(then));
    // "else if" chains join this node rather than nest in its else: a
    // chain of any length is one level.
    while (isIdent("else") && nextIs(TokenKind::Ident, "if")) {
        // Skips both words, "else" and "if".
        advance();
        advance();
        condition = parseCondition();
        then = condition ? parseStatement(false) : nullptr;
        if (!then) {
            return nullptr;
        }
        node->kids.push_back(std::move(condition));
        node->kids.push_back(std::move(then));
    }
    if (isIdent("else")) {
        advance();
        NodePtr otherwise = parseStatement(false);
        if (!otherwise) {
            return nullptr;
        }
        node->kids.push_back(std::move(otherwise));
    } else {
        // Keeps the last kid as the else place even when there is none; otherwise the last body
        // would be taken for it.
        node->kids.push_back(nullptr);
    }
    return finish(std::move(node));
}

NodePtr Parser::parseWhile()
{
    NodePtr node = make(NodeKind::While, here());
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

NodePtr Parser::parseDoWhile()
{
    NodePtr node = make(NodeKind::DoWhile, here());
    advance();
    NodePtr body = parseStatement(false);
    if (!body) {
        return nullptr;
    }
    if (!isIdent("while")) {
        return failHere();
    }
    advance();
    NodePtr condition = parseCondition();
    if (!condition || !endStatement()) {
        return nullptr;
    }
    // Body first, then condition: the reverse of While, and the order in which they run.
    node->kids.push_back(std::move(body));
    node->kids.push_back(std::move(condition));
    return finish(std::move(node));
}

// Reads the comma-separated init and step parts of a for. At least one expression is needed, so
// callers check for an empty part first.
NodePtr Parser::parseExpressionList(const char* terminator)
{
    NodePtr list = make(NodeKind::ExprList, here());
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
    // The terminator is only looked at, not consumed; parseFor takes it with expectOp().
    if (!isOp(terminator)) {
        return failHere();
    }
    return finish(std::move(list));
}

NodePtr Parser::parseFor()
{
    const Where at = here();
    advance();
    if (!expectOp("(")) {
        return nullptr;
    }
    // Has to be decided before anything after the "(" is consumed, since parseForIn starts from
    // the same token.
    if (forInAhead()) {
        return parseForIn(at);
    }
    NodePtr node = make(NodeKind::For, at);
    NodePtr init;
    if (isTypeName()) {
        // Not terminated: the ";" belongs to the for and is consumed below.
        init = parseDeclaration(false, false, here());
    } else if (!isOp(";")) {
        init = parseExpressionList(";");
    }
    // `init` is null both when omitted and when it failed, so failed_ has to tell the two apart.
    // The same goes for the condition and the step.
    if (failed_ || !expectOp(";")) {
        return nullptr;
    }
    NodePtr condition;
    if (!isOp(";")) {
        condition = parseExpression();
    }
    if (failed_ || !expectOp(";")) {
        return nullptr;
    }
    NodePtr step;
    if (!isOp(")")) {
        step = parseExpressionList(")");
    }
    if (failed_ || !expectOp(")")) {
        return nullptr;
    }
    NodePtr body = parseStatement(false);
    if (!body) {
        return nullptr;
    }
    // Four kids in every case, null for an omitted part: "for (;;) x;" gives null, null, null, x.
    node->kids.push_back(std::move(init));
    node->kids.push_back(std::move(condition));
    node->kids.push_back(std::move(step));
    node->kids.push_back(std::move(body));
    return finish(std::move(node));
}

// for ($x in $list) / for (string $x in $list)   (cur_ is after the "(")
NodePtr Parser::parseForIn(Where at)
{
    NodePtr node = make(NodeKind::ForIn, at);
    if (isTypeName()) {
        typeFromName(cur_.text, node->type.scalar);
        advance();
    }
    // These tokens are not checked here; parseFor comes here only after forInAhead() has accepted
    // the form. The variable is kept as the node's text, so the kids are just the list and the
    // body.
    node->text = cur_.text;
    advance();  // the variable
    advance();  // "in"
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

// The first kid is the value; after it, Case markers and statements follow in one flat list in
// source order. "switch ($x) { case 1: a; case 2: b; default: c; }" gives $x, Case(1), a, Case(2),
// b, Case(), c. No statement is nested under its label, so the order needed for falling through is
// kept.
NodePtr Parser::parseSwitch()
{
    NodePtr node = make(NodeKind::Switch, here());
    advance();
    NodePtr value = parseCondition();
    if (!value || !expectOp("{")) {
        return nullptr;
    }
    node->kids.push_back(std::move(value));
    while (!failed_ && !isOp("}")) {
        if (cur_.kind == TokenKind::End) {
            return failHere();
        }
        if (isIdent("case") || isIdent("default")) {
            NodePtr marker = make(NodeKind::Case, here());
            const bool isDefault = isIdent("default");
            advance();
            // A default is a Case marker without kids.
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

NodePtr Parser::parseJump(NodeKind kind)
{
    NodePtr node = make(kind, here());
    advance();
    return endStatement() ? finish(std::move(node)) : nullptr;
}

NodePtr Parser::parseReturn()
{
    NodePtr node = make(NodeKind::Return, here());
    advance();
    // These are the ends that endStatement() accepts. A bare return has no kids, rather than a
    // null one.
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
NodePtr Parser::parseDeclaration(bool global, bool terminated, Where at)
{
    NodePtr node = make(NodeKind::Declaration, at);
    node->global = global;
    // The result is ignored because callers have checked isTypeName() already.
    typeFromName(cur_.text, node->type.scalar);
    advance();
    while (!failed_) {
        if (cur_.kind != TokenKind::Variable) {
            return failHere();
        }
        NodePtr declarator = make(NodeKind::Declarator, here());
        declarator->text = cur_.text;
        advance();
        NodePtr size;
        if (isOp("[")) {
            declarator->isArray = true;
            advance();
            // "$b[]" is an array whose size stays null; isArray tells it from a plain variable.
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
            // A comma is not an operator, so the initializer stops at it and the next declarator
            // can follow.
            initial = parseExpression();
            if (!initial) {
                return nullptr;
            }
        }
        // The initializer goes first although the size is written first. "int $a[3], $b = 2" gives
        // $a the kids null, 3 and $b the kids 2, null.
        declarator->kids.push_back(std::move(initial));
        declarator->kids.push_back(std::move(size));
        node->kids.push_back(finish(std::move(declarator)));
        if (!isOp(",")) {
            break;
        }
        advance();
    }
    // A for passes false and takes the ";" itself.
    if (terminated && !endStatement()) {
        return nullptr;
    }
    return finish(std::move(node));
}

// type $name or type $name[]
bool Parser::parseParam(Param& param)
{
    if (!isTypeName()) {
        failHere();
        return false;
    }
    typeFromName(cur_.text, param.type.scalar);
    advance();
    if (cur_.kind != TokenKind::Variable) {
        failHere();
        return false;
    }
    param.name = cur_.text;
    advance();
    if (isOp("[")) {
        advance();
        // Only empty brackets are allowed: a parameter such as $b[3] is an error.
        if (!expectOp("]")) {
            return false;
        }
        param.type.array = true;
    }
    return true;
}

// proc [type[]] name(type $a, type $b[]) { ... }   (cur_ is at "proc")
NodePtr Parser::parseProc(bool global, Where at)
{
    advance();
    auto proc = std::make_shared<ProcDef>();
    proc->global = global;
    proc->line = at.line;
    // The return type is optional, and `returns` records that one was written.
    if (isTypeName()) {
        proc->returns = true;
        typeFromName(cur_.text, proc->returnType.scalar);
        advance();
        if (isOp("[")) {
            advance();
            if (!expectOp("]")) {
                return nullptr;
            }
            proc->returnType.array = true;
        }
    }
    // A reserved word cannot name a proc.
    if (cur_.kind != TokenKind::Ident || isKeyword(cur_.text)) {
        return failHere();
    }
    proc->name = cur_.text;
    advance();
    const bool parsed = parseParenthesizedList([&] {
        // A fresh Param for each item, moved into the list only once it has been read completely,
        // so params stays in the order written.
        Param param;
        if (!parseParam(param)) {
            return false;
        }
        proc->params.push_back(std::move(param));
        return true;
    });
    if (!parsed) {
        return nullptr;
    }
    // The body has to be a block; a single statement is not enough.
    if (!isOp("{")) {
        return failHere();
    }
    NodePtr body = parseBlock();
    if (!body) {
        return nullptr;
    }
    // The body hangs on the ProcDef under shared ownership, so it can outlive this tree. It is not
    // among the kids, so finish() gives this node depth 1; the body's own depth was bounded when
    // parseBlock finished it.
    proc->body = std::shared_ptr<Node>(body.release());
    NodePtr node = make(NodeKind::ProcDefinition, at);
    node->proc = std::move(proc);
    return finish(std::move(node));
}

}  // namespace mel
