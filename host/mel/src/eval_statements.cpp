// Statements: declarations, blocks and control flow.
#include "interpreter_impl.h"
#include "value_ops.h"

namespace mel {

namespace {

// Pushes a scope for a block's lifetime.
class ScopeGuard {
public:
    // The vector holds the address of this guard's own scope_, which is why the guard must not be
    // copied or moved.
    explicit ScopeGuard(std::vector<Scope*>& scopes) : scopes_(scopes) { scopes_.push_back(&scope_); }
    // Pops the last entry whichever it is, so guards must end in the reverse order of their
    // creation. A proc call in between swaps the vector's content but puts it back before this
    // runs.
    ~ScopeGuard() { scopes_.pop_back(); }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    std::vector<Scope*>& scopes_;
    Scope scope_;
};

// What a loop does with its body's flow: false when the loop ends with `flow`.
bool loopGoesOn(Flow& flow)
{
    // The break is used up here, so an enclosing loop does not see it and end as well.
    if (flow == Flow::Break) {
        flow = Flow::Normal;
        return false;
    }
    if (flow == Flow::Continue) {
        flow = Flow::Normal;
    }
    // Return and Error stay in flow and end the loop, which hands them on to its own caller.
    return flow == Flow::Normal;
}

}  // namespace

// Evaluates a condition and reduces it to a bool. The return value tells whether that worked, and
// result means something only when it did.
bool Interpreter::Impl::truth(const Node& condition, bool& result)
{
    Value value;
    if (!eval(condition, value)) {
        return false;
    }
    std::string error;
    return isTrue(value, result, error) || fail(condition, error);
}

// Only dispatches, to keep its frame small (see eval()).
Flow Interpreter::Impl::exec(const Node& node)
{
    // Statements nest through exec() as expressions do through eval(), so both check the stack.
    if (stackExhausted(node)) {
        return Flow::Error;
    }
    // Kept current for each statement; FrameGuard puts the caller's line back after a call.
    line = node.line;
    switch (node.kind) {
        case NodeKind::ExprStatement:
            return execExpression(node);
        case NodeKind::Declaration:
            return execDeclaration(node);
        case NodeKind::Block:
            return execBlock(node, true);
        case NodeKind::If:
            return execIf(node);
        case NodeKind::While:
        case NodeKind::DoWhile:
            return execWhile(node);
        case NodeKind::For:
            return execFor(node);
        case NodeKind::ForIn:
            return execForIn(node);
        case NodeKind::Switch:
            return execSwitch(node);
        // Break and continue are only signals: each enclosing block stops and passes them up until
        // a loop, or for break also a switch, takes them.
        case NodeKind::Break:
            return Flow::Break;
        case NodeKind::Continue:
            return Flow::Continue;
        case NodeKind::Return:
            return execReturn(node);
        case NodeKind::ProcDefinition:  // defined when the script was compiled
        case NodeKind::Empty:
            return Flow::Normal;
        default:
            fail(node, "Syntax error");
            return Flow::Error;
    }
}

Flow Interpreter::Impl::execExpression(const Node& node)
{
    Value value;
    if (!eval(*node.kids[0], value)) {
        return Flow::Error;
    }
    // Set only on success, so a failing statement leaves the previous value in place.
    lastValue = std::move(value);
    return Flow::Normal;
}

// if (c1) s1 else if (c2) s2 ... else s: conditions in turn, first true wins.
Flow Interpreter::Impl::execIf(const Node& node)
{
    // The kids are pairs of condition and statement with the else part last, and that slot is
    // present even when empty. With one else if and an else there are five: arms start at 0 and 2,
    // and the else is at 4.
    const size_t last = node.kids.size() - 1;
    for (size_t arm = 0; arm < last; arm += 2) {
        bool condition = false;
        if (!truth(*node.kids[arm], condition)) {
            return Flow::Error;
        }
        if (condition) {
            return exec(*node.kids[arm + 1]);
        }
    }
    return node.kids[last] ? exec(*node.kids[last]) : Flow::Normal;
}

// while (condition) body, and do body while (condition);
Flow Interpreter::Impl::execWhile(const Node& node)
{
    // The kids follow source order, so a do loop has its body first and its condition second.
    const bool testFirst = node.kind == NodeKind::While;
    const Node& condition = *node.kids[testFirst ? 0 : 1];
    const Node& body = *node.kids[testFirst ? 1 : 0];
    Flow flow = Flow::Normal;
    for (bool first = true;; first = false) {
        // A do loop skips the test on its first pass only. After a continue the next pass tests
        // the condition as usual.
        if (testFirst || !first) {
            bool goOn = false;
            if (!truth(condition, goOn)) {
                return Flow::Error;
            }
            if (!goOn) {
                break;
            }
        }
        flow = exec(body);
        if (!loopGoesOn(flow)) {
            break;
        }
    }
    // Normal after a false condition or a break; otherwise the return or error that ended the
    // loop.
    return flow;
}

Flow Interpreter::Impl::execReturn(const Node& node)
{
    // Cleared first so that a bare return leaves Void, which procResult() checks for, and not a
    // value from an earlier call.
    returnValue = Value();
    if (!node.kids.empty() && !eval(*node.kids[0], returnValue)) {
        return Flow::Error;
    }
    return Flow::Return;
}

Flow Interpreter::Impl::execStatements(const std::vector<NodePtr>& statements, size_t from)
{
    for (size_t i = from; i < statements.size(); ++i) {
        Flow flow = exec(*statements[i]);
        // Anything but Normal skips the rest of the block, and the caller decides what it means.
        if (flow != Flow::Normal) {
            return flow;
        }
    }
    return Flow::Normal;
}

Flow Interpreter::Impl::execBlock(const Node& block, bool newScope)
{
    // Without a new scope, declarations land in the scope that is already innermost, as a proc
    // body needs for its frame.
    if (!newScope) {
        return execStatements(block.kids, 0);
    }
    ScopeGuard guard(scopes);
    return execStatements(block.kids, 0);
}

Flow Interpreter::Impl::execDeclaration(const Node& node)
{
    std::string error;
    for (const NodePtr& declarator : node.kids) {
        line = declarator->line;
        // Each declarator has two slots, the initial value and the array size, and either may be
        // null.
        const Node* initial = declarator->kids[0].get();
        const Node* size = declarator->kids[1].get();
        DeclaredType type{node.type.scalar, declarator->isArray};
        const Kind kind = type.kind();
        const std::string& name = declarator->text;
        Scope& scope = *scopes.back();

        VarPtr variable;
        bool created = false;
        if (node.global) {
            auto found = globals.find(name);
            // The first declaration creates the global; later ones, from any proc, find the same
            // object.
            if (found == globals.end()) {
                found = globals.emplace(name, std::make_shared<Value>(defaultValue(kind))).first;
                created = true;
            }
            variable = found->second;
            auto local = scope.find(name);
            // A different variable already holds the name in this scope. Declaring the same global
            // again passes, as both pointers are equal.
            if (local != scope.end() && local->second != variable) {
                fail(*declarator, "Invalid redeclaration of variable \"" + name + "\" as a global.");
                return Flow::Error;
            }
            // The scope shares the global's pointer, so lookup() finds it and writes reach the
            // global itself.
            scope[name] = variable;
        } else {
            // Looks in the innermost scope only. A name from an outer scope is hidden by a new
            // variable, while one declared twice in the same scope is reused with its value.
            auto found = scope.find(name);
            if (found == scope.end()) {
                variable = declare(name, kind);
                created = true;
            } else {
                variable = found->second;
            }
        }
        if (variable->kind != kind) {
            fail(*declarator, "Invalid redeclaration of variable \"" + name + "\" as a different type.");
            return Flow::Error;
        }
        // The size counts only for a new variable, so declaring an existing array again does not
        // resize it.
        if (size != nullptr && created) {
            Value count;
            if (!eval(*size, count)) {
                return Flow::Error;
            }
            int elements = count.asInt();
            if (count.isArray() || elements < 0 || !resizeArray(*variable, static_cast<size_t>(elements), error)) {
                // The error text is empty when the count itself was bad, as resizeArray() was then
                // not reached.
                fail(*declarator, error.empty() ? "Invalid array size " + count.asString() + "." : error);
                return Flow::Error;
            }
        }
        // A global's initial value is given once, when the global comes to be.
        if (initial != nullptr && (created || !node.global)) {
            Value value;
            // The variable is already in scope here, so its own name in the initial value refers
            // to the new variable and not to an outer one.
            if (!eval(*initial, value)) {
                return Flow::Error;
            }
            Value converted;
            if (!convert(value, kind, converted, error)) {
                fail(*declarator, error);
                return Flow::Error;
            }
            *variable = std::move(converted);
        }
        lastValue = *variable;
    }
    return Flow::Normal;
}

Flow Interpreter::Impl::execFor(const Node& node)
{
    // One scope spans the whole loop: a variable declared in the init part keeps its value between
    // passes and is gone afterwards.
    ScopeGuard guard(scopes);
    const Node* init = node.kids[0].get();
    const Node* condition = node.kids[1].get();
    const Node* step = node.kids[2].get();
    const Node& body = *node.kids[3];
    if (init != nullptr) {
        if (init->kind == NodeKind::Declaration) {
            if (execDeclaration(*init) == Flow::Error) {
                return Flow::Error;
            }
        } else {
            for (const NodePtr& expression : init->kids) {
                Value ignored;
                if (!eval(*expression, ignored)) {
                    return Flow::Error;
                }
            }
        }
    }
    Flow flow = Flow::Normal;
    while (true) {
        // A missing condition counts as true, so such a loop ends only by break, return or an
        // error.
        bool goOn = true;
        if (condition != nullptr && !truth(*condition, goOn)) {
            return Flow::Error;
        }
        if (!goOn) {
            break;
        }
        flow = exec(body);
        if (!loopGoesOn(flow)) {
            break;
        }
        // Reached after a normal pass and after a continue, but not after a break, which leaves
        // the loop above.
        if (step != nullptr) {
            for (const NodePtr& expression : step->kids) {
                Value ignored;
                if (!eval(*expression, ignored)) {
                    return Flow::Error;
                }
            }
        }
    }
    return flow;
}

Flow Interpreter::Impl::execForIn(const Node& node)
{
    Value list;
    // The list is evaluated once into a local value, so changes the body makes to the array do not
    // affect the loop.
    if (!eval(*node.kids[0], list)) {
        return Flow::Error;
    }
    if (!list.isArray()) {
        fail(node, std::string("for-in needs an array, not a ") + typeName(list.kind) + ".");
        return Flow::Error;
    }
    ScopeGuard guard(scopes);
    VarPtr variable;
    // A declared type always makes a new variable. Without one, a visible variable is reused and
    // keeps the last element after the loop; failing that, one of the element type is declared for
    // the loop only.
    if (node.type.scalar != Kind::Void) {
        variable = declare(node.text, node.type.scalar);
    } else {
        variable = lookup(node.text);
        if (!variable) {
            variable = declare(node.text, elementKind(list.kind));
        }
    }
    if (variable->isArray()) {
        fail(node, "The variable of a for-in loop cannot be an array.");
        return Flow::Error;
    }
    std::string error;
    Flow flow = Flow::Normal;
    const size_t count = arraySize(list);
    for (size_t i = 0; i < count; ++i) {
        Value element;
        // Each element is converted to the variable's own type, which may differ from the array's
        // when the variable was declared earlier or with a type.
        if (!convert(arrayElement(list, i), variable->kind, element, error)) {
            fail(node, error);
            return Flow::Error;
        }
        *variable = std::move(element);
        flow = exec(*node.kids[1]);
        if (!loopGoesOn(flow)) {
            break;
        }
    }
    return flow;
}

Flow Interpreter::Impl::execSwitch(const Node& node)
{
    Value value;
    if (!eval(*node.kids[0], value)) {
        return Flow::Error;
    }
    // The kid count stands for "not found". Kid 0 is the value, and after it case markers and
    // statements follow in one flat list.
    size_t start = node.kids.size();
    size_t fallback = node.kids.size();
    std::string error;
    // Labels are evaluated in order and only up to the first match.
    for (size_t i = 1; i < node.kids.size() && start == node.kids.size(); ++i) {
        const Node& marker = *node.kids[i];
        if (marker.kind != NodeKind::Case) {
            continue;
        }
        // A marker without a label is the default. It is only remembered, so a matching case
        // further down still wins.
        if (marker.kids.empty()) {
            fallback = i;
            continue;
        }
        Value label;
        if (!eval(*marker.kids[0], label)) {
            return Flow::Error;
        }
        Value equal;
        if (!binaryOperation("==", value, label, equal, error)) {
            fail(marker, error);
            return Flow::Error;
        }
        if (equal.i != 0) {
            start = i;
        }
    }
    if (start == node.kids.size()) {
        // With no default either, start stays at the kid count and the loop below does nothing.
        start = fallback;
    }
    // Runs from the matching marker to the end unless stopped. For value 2 in "case 1: A; break;
    // case 2: B; case 3: C" the markers are at 1, 4 and 6: start is 4, B runs at 5, the marker at
    // 6 is skipped and C runs at 7.
    for (size_t i = start + 1; i < node.kids.size(); ++i) {
        if (node.kids[i]->kind == NodeKind::Case) {
            continue;  // cases fall through
        }
        Flow flow = exec(*node.kids[i]);
        // The switch uses up its break, while a continue is passed on below to the loop around it.
        if (flow == Flow::Break) {
            return Flow::Normal;
        }
        if (flow != Flow::Normal) {
            return flow;
        }
    }
    return Flow::Normal;
}

}  // namespace mel
