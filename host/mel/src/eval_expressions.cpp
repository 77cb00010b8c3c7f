// Expressions: literals, variables, operators and assignment.
#include <cmath>

#include "interpreter_impl.h"
#include "stack_room.h"
#include "value_ops.h"

namespace mel {

namespace {}  // namespace

// Reports the error itself, so callers only have to stop and pass the failure on.
bool Interpreter::Impl::stackExhausted(const Node& at)
{
    std::uintptr_t here = frameAddress();
    // Subtracts the smaller address from the larger, so it works whichever way the stack grows and
    // the unsigned result cannot wrap: base 1000 and here 400 give 600 used.
    std::uintptr_t used = here > stackBase ? here - stackBase : stackBase - here;
    // A stackBase of zero turns the check off.
    if (stackBase != 0 && used > stackBudget) {
        fail(at, "Stack overflow: the script nests too deeply.");
        return true;
    }
    return false;
}

// Searches from the innermost scope outwards, so an inner variable hides an outer one. The globals
// table is not consulted: a global is found only through the entry its declaration puts in a
// scope. Gives null for an unknown name.
VarPtr Interpreter::Impl::lookup(const std::string& name) const
{
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
        auto found = (*scope)->find(name);
        if (found != (*scope)->end()) {
            return found->second;
        }
    }
    return nullptr;
}

// Writes to the innermost scope only, so the variable ends with that scope. An entry of the same
// name there is replaced by a new object, while holders of the old pointer keep the old one.
VarPtr Interpreter::Impl::declare(const std::string& name, Kind kind)
{
    auto variable = std::make_shared<Value>(defaultValue(kind));
    (*scopes.back())[name] = variable;
    return variable;
}

// Only dispatches, so that its frame, which every nested expression adds to
// the stack, stays small.
bool Interpreter::Impl::eval(const Node& node, Value& out)
{
    // Nested expressions come back through eval(), so this one check bounds their recursion.
    if (stackExhausted(node)) {
        return false;
    }
    switch (node.kind) {
        case NodeKind::IntLiteral:
        case NodeKind::FloatLiteral:
        case NodeKind::StringLiteral:
            return evalLiteral(node, out);
        case NodeKind::VectorLiteral:
            return evalVector(node, out);
        case NodeKind::ArrayLiteral:
            return evalArray(node, out);
        case NodeKind::Variable:
            return evalVariable(node, out);
        case NodeKind::Index:
            return evalIndex(node, out);
        case NodeKind::Component:
            return evalComponent(node, out);
        case NodeKind::Unary:
            return evalUnary(node, out);
        case NodeKind::PreIncrement:
        case NodeKind::PostIncrement:
            return evalIncrement(node, out);
        case NodeKind::Binary:
        case NodeKind::And:
        case NodeKind::Or:
            return evalBinaryChain(node, out);
        case NodeKind::Ternary:
            return evalTernary(node, out);
        case NodeKind::Assign:
            return evalAssign(node, out);
        case NodeKind::Call:
            return evalCall(node, out);
        case NodeKind::Cast:
            return evalCast(node, out);
        case NodeKind::Catch:
            return evalCatch(node, out);
        default:
            return fail(node, "Syntax error");
    }
}

bool Interpreter::Impl::evalLiteral(const Node& node, Value& out)
{
    if (node.kind == NodeKind::IntLiteral) {
        out = Value::ofInt(static_cast<int>(node.number));
    } else if (node.kind == NodeKind::FloatLiteral) {
        out = Value::ofFloat(node.number);
    } else {
        out = Value::ofString(node.text);
    }
    return true;
}

bool Interpreter::Impl::evalVector(const Node& node, Value& out)
{
    double parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        Value part;
        if (!eval(*node.kids[i], part)) {
            return false;
        }
        // Strings are refused even when they spell a number.
        if (part.kind != Kind::Int && part.kind != Kind::Float) {
            return fail(node, std::string("A vector is made of numbers, not of ") + typeName(part.kind) + ".");
        }
        parts[i] = part.asFloat();
    }
    out = Value::ofVector(parts[0], parts[1], parts[2]);
    return true;
}

// Works in two passes, because the array's type is known only after the last element has been
// evaluated. {1, 2.5, 3} starts as int, turns to float at 2.5 and stays float at 3.
bool Interpreter::Impl::evalArray(const Node& node, Value& out)
{
    std::vector<Value> elements(node.kids.size());
    Kind scalar = Kind::Int;
    for (size_t i = 0; i < node.kids.size(); ++i) {
        if (!eval(*node.kids[i], elements[i])) {
            return false;
        }
        Kind kind = elements[i].kind;
        // This also keeps arrays out, so arrays do not nest.
        if (kind != Kind::Int && kind != Kind::Float && kind != Kind::String && kind != Kind::Vector) {
            return fail(node, std::string("An array cannot hold a value of type ") + typeName(kind) + ".");
        }
        // The widest element type wins: string, then vector, then float.
        if (kind == Kind::String || (kind == Kind::Vector && scalar != Kind::String) ||
            (kind == Kind::Float && scalar == Kind::Int)) {
            scalar = kind;
        }
    }
    // The loop had nothing to judge by and left int, so an empty literal is made a string array
    // explicitly.
    if (node.kids.empty()) {
        scalar = Kind::String;
    }
    Value array = defaultValue(arrayKindOf(scalar));
    std::string error;
    for (size_t i = 0; i < elements.size(); ++i) {
        // Elements go in by rising index, each stored in the type chosen above.
        if (!setArrayElement(array, i, elements[i], error)) {
            return fail(node, error);
        }
    }
    out = std::move(array);
    return true;
}

bool Interpreter::Impl::evalVariable(const Node& node, Value& out)
{
    VarPtr variable = lookup(node.text);
    // Reading never declares a variable; only assignment does that, in store().
    if (!variable) {
        return fail(node, "\"" + node.text + "\" is an undeclared variable.");
    }
    out = *variable;
    return true;
}

bool Interpreter::Impl::evalComponent(const Node& node, Value& out)
{
    Value vector;
    if (!eval(*node.kids[0], vector)) {
        return false;
    }
    if (vector.kind != Kind::Vector) {
        return fail(node, std::string("Only a vector has ." + node.text + ", not a ") + typeName(vector.kind) + ".");
    }
    // "x" reads v[0], "y" reads v[1] and anything else v[2], so the node must carry one of the
    // three component names.
    out = Value::ofFloat(vector.v[node.text == "x" ? 0 : node.text == "y" ? 1 : 2]);
    return true;
}

bool Interpreter::Impl::evalUnary(const Node& node, Value& out)
{
    Value operand;
    if (!eval(*node.kids[0], operand)) {
        return false;
    }
    std::string error;
    // The result is an int, 1 or 0, whatever the operand's type. Any other operator text is taken
    // as negation.
    if (node.text == "!") {
        bool truth = false;
        if (!isTrue(operand, truth, error)) {
            return fail(node, error);
        }
        out = Value::ofInt(!truth);
        return true;
    }
    return negate(operand, out, error) || fail(node, error);
}

bool Interpreter::Impl::evalTernary(const Node& node, Value& out)
{
    bool condition = false;
    if (!truth(*node.kids[0], condition)) {
        return false;
    }
    // Only the chosen branch is evaluated, so the other one's side effects do not happen. The two
    // branches need not have the same type.
    return eval(*node.kids[condition ? 1 : 2], out);
}

bool Interpreter::Impl::evalCast(const Node& node, Value& out)
{
    Value operand;
    if (!eval(*node.kids[0], operand)) {
        return false;
    }
    std::string error;
    return convert(operand, node.type.kind(), out, error) || fail(node, error);
}

// Operator chains are left-deep trees; walking down the left edge with a loop
// keeps a long chain (a + b + c + ...) from recursing once per operator.
bool Interpreter::Impl::evalBinaryChain(const Node& node, Value& out)
{
    std::vector<const Node*> chain;
    const Node* leftmost = &node;
    // For a + b - c the chain holds "-" then "+", and leftmost ends at a. Walking it in reverse
    // then computes a + b first and subtracts c from that.
    while (leftmost->kind == NodeKind::Binary || leftmost->kind == NodeKind::And || leftmost->kind == NodeKind::Or) {
        chain.push_back(leftmost);
        leftmost = leftmost->kids[0].get();
    }
    Value acc;
    // Only the leftmost operand and the right-hand sides go through eval(), so the stack grows
    // with nesting and not with the chain's length.
    if (!eval(*leftmost, acc)) {
        return false;
    }
    std::string error;
    for (auto op = chain.rbegin(); op != chain.rend(); ++op) {
        const Node& at = **op;
        if (at.kind == NodeKind::And || at.kind == NodeKind::Or) {
            bool truth = false;
            if (!isTrue(acc, truth, error)) {
                return fail(at, error);
            }
            // The left side settles && when false and || when true. In 0 && f() truth is false, so
            // decided is true, f() is not called and the result is 0.
            bool decided = at.kind == NodeKind::And ? !truth : truth;
            // The local flag hides the method of the same name, hence this->. The right side's
            // truth overwrites the flag and becomes the result: 1 && 0 gives 0.
            if (!decided && !this->truth(*at.kids[1], truth)) {
                return false;
            }
            acc = Value::ofInt(truth);
            continue;
        }
        Value right;
        if (!eval(*at.kids[1], right)) {
            return false;
        }
        // A separate result keeps acc intact while the operation still reads it.
        Value result;
        if (!binaryOperation(at.text, acc, right, result, error)) {
            return fail(at, error);
        }
        acc = std::move(result);
    }
    out = std::move(acc);
    return true;
}

bool Interpreter::Impl::evalIndex(const Node& node, Value& out)
{
    Value indexValue;
    // The index is evaluated before the base, so a variable that the index expression assigns is
    // seen with its new value.
    if (!eval(*node.kids[1], indexValue)) {
        return false;
    }
    if (indexValue.kind != Kind::Int && indexValue.kind != Kind::Float && indexValue.kind != Kind::String) {
        return fail(node, std::string("An array index must be a number, not a ") + typeName(indexValue.kind) + ".");
    }
    int index = indexValue.asInt();
    // Must come before the cast to size_t below, which would turn -1 into a huge index. An index
    // past the end is left to arrayElement().
    if (index < 0) {
        return fail(node, "Array index " + std::to_string(index) + " is out of bounds.");
    }
    // A variable is read in place rather than copied whole for one element.
    const Node& base = *node.kids[0];
    Value copy;
    const Value* array = &copy;
    // Holding the pointer keeps the variable alive while array refers into it.
    VarPtr variable;
    if (base.kind == NodeKind::Variable) {
        variable = lookup(base.text);
        if (!variable) {
            return fail(base, "\"" + base.text + "\" is an undeclared variable.");
        }
        array = variable.get();
    } else if (!eval(base, copy)) {
        return false;
    }
    if (!array->isArray()) {
        return fail(node, std::string("A value of type ") + typeName(array->kind) + " cannot be indexed.");
    }
    out = arrayElement(*array, static_cast<size_t>(index));
    return true;
}

// Writes to a variable or to one array element. A variable that exists keeps its type and the
// value is converted to it; one that does not is declared in the innermost scope. The node in at
// is the one blamed for errors in the assignment itself.
bool Interpreter::Impl::store(const Node& target, const Value& value, const Node& at)
{
    std::string error;
    if (target.kind == NodeKind::Variable) {
        VarPtr variable = lookup(target.text);
        if (!variable) {
            // Assignment declares a variable of the value's type.
            if (value.kind == Kind::Void) {
                return fail(at, "Cannot assign to \"" + target.text + "\": the expression gives nothing.");
            }
            declare(target.text, value.kind);
            variable = lookup(target.text);
        }
        Value converted;
        // Converts aside first, so a refused conversion leaves the variable as it was.
        if (!convert(value, variable->kind, converted, error)) {
            return fail(at, error);
        }
        *variable = std::move(converted);
        return true;
    }
    // $array[index] = value
    const Node& base = *target.kids[0];
    // Only an element of a named variable can be written; the result of an expression has no place
    // to store into.
    if (base.kind != NodeKind::Variable) {
        return fail(at, "Syntax error");
    }
    Value indexValue;
    // Evaluated before the variable is looked up, so a declaration made by the index expression
    // counts.
    if (!eval(*target.kids[1], indexValue)) {
        return false;
    }
    int index = indexValue.asInt();
    if (indexValue.isArray() || index < 0) {
        return fail(target, "Array index " + indexValue.asString() + " is out of bounds.");
    }
    VarPtr variable = lookup(base.text);
    if (!variable) {
        // A scalar gives the new array its type: $a[2] = 1.5 on an unknown $a declares a float
        // array. An array or nothing at all cannot serve as an element type.
        if (value.isArray() || value.kind == Kind::Void) {
            return fail(at, "\"" + base.text + "\" is an undeclared variable.");
        }
        variable = declare(base.text, arrayKindOf(value.kind));
    }
    if (!variable->isArray()) {
        return fail(target, "\"" + base.text + "\" is not an array.");
    }
    if (!setArrayElement(*variable, static_cast<size_t>(index), value, error)) {
        return fail(at, error);
    }
    return true;
}

bool Interpreter::Impl::evalAssign(const Node& node, Value& out)
{
    const Node& target = *node.kids[0];
    Value value;
    if (node.text != "=") {
        // $x op= v is $x = $x op v, the target read first.
        Value current;
        // As the target is read first, an undeclared variable is an error here, whereas a plain =
        // would declare it.
        if (!eval(target, current)) {
            return false;
        }
        Value operand;
        if (!eval(*node.kids[1], operand)) {
            return false;
        }
        std::string error;
        // The operator is the first character of the text, so "+=" becomes "+".
        if (!binaryOperation(node.text.substr(0, 1), current, operand, value, error)) {
            return fail(node, error);
        }
    } else if (!eval(*node.kids[1], value)) {
        return false;
    }
    if (!store(target, value, node)) {
        return false;
    }
    // The result is what the target now holds, not the right-hand side, so it shows any conversion
    // to the target's type.
    return eval(target, out);
}

bool Interpreter::Impl::evalIncrement(const Node& node, Value& out)
{
    const Node& target = *node.kids[0];
    Value before;
    if (!eval(target, before)) {
        return false;
    }
    // Other types are refused here, although binaryOperation() might accept some of them with "+".
    if (before.kind != Kind::Int && before.kind != Kind::Float) {
        return fail(node,
                    std::string("Cannot use \"") + node.text + "\" on a value of type " + typeName(before.kind) + ".");
    }
    Value after;
    std::string error;
    if (!binaryOperation(node.text == "++" ? "+" : "-", before, Value::ofInt(1), after, error)) {
        return fail(node, error);
    }
    if (!store(target, after, node)) {
        return false;
    }
    // With $i at 5, both forms store 6, but ++$i gives 6 and $i++ gives 5.
    out = node.kind == NodeKind::PreIncrement ? after : before;
    return true;
}

}  // namespace mel
