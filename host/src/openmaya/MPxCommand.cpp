#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>

#include <vector>

#include "openmaya/command_invocation.h"

namespace host {
namespace {

std::vector<CommandInvocation*>& running()
{
    // A local static is built on first use, so the stack exists however early a command runs. It
    // holds plain pointers and owns none of the invocations.
    static std::vector<CommandInvocation*> stack;
    return stack;
}

// Appending turns the result into an array; a kind that does not match the
// array so far turns it into strings.
void append(mel::Value& result, const mel::Value& item)
{
    using mel::Kind;
    // The first value appended to an empty result already makes a one-element array, not a scalar.
    if (result.kind == Kind::Void) {
        if (item.kind == Kind::Int)
            result = mel::Value::ofIntArray({item.i});
        else if (item.kind == Kind::Float)
            result = mel::Value::ofFloatArray({item.f});
        else
            result = mel::Value::ofStringArray({item.asString()});
        return;
    }
    // A scalar set earlier is kept as the first element. The result is cleared before the
    // recursive call, so that call takes the Void branch and returns. Setting 1 and then appending
    // 2 gives the int array {1, 2}.
    if (!result.isArray()) {
        mel::Value first = result;
        result = mel::Value();
        append(result, first);
    }
    // An int may widen into a float array, but a float never enters an int array: {1, 2} plus 2.5
    // goes to the string branch.
    if (result.kind == Kind::IntArray && item.kind == Kind::Int) {
        result.ia.push_back(item.i);
    } else if (result.kind == Kind::FloatArray && (item.kind == Kind::Float || item.kind == Kind::Int)) {
        result.fa.push_back(item.asFloat());
    } else {
        // Earlier elements are turned to text first, so the order is kept. Once the result is a
        // string array, later appends of any kind land here too.
        std::vector<std::string> words;
        if (result.kind == Kind::StringArray) {
            words = result.sa;
        } else if (result.kind == Kind::IntArray) {
            for (int v : result.ia)
                words.push_back(mel::Value::ofInt(v).asString());
        } else if (result.kind == Kind::FloatArray) {
            for (double v : result.fa)
                words.push_back(mel::Value::ofFloat(v).asString());
        }
        words.push_back(item.asString());
        result = mel::Value::ofStringArray(words);
    }
}

void setCurrent(const mel::Value& value)
{
    // With no invocation running there is nowhere to store the value, and it is dropped silently.
    if (CommandInvocation* invocation = CommandInvocation::current())
        invocation->result = value;
}

void appendCurrent(const mel::Value& value)
{
    if (CommandInvocation* invocation = CommandInvocation::current())
        append(invocation->result, value);
}

}  // namespace

CommandInvocation::CommandInvocation(MPxCommand& command, const MSyntax& commandSyntax, const std::string& text)
    : syntax(commandSyntax), commandString(text), command_(command)
{
    command_.invocation_ = this;
    running().push_back(this);
}

CommandInvocation::~CommandInvocation()
{
    // This removes the top entry without checking that it is this object, so invocations must be
    // destroyed in the reverse order of their construction. Scoped locals give that order.
    running().pop_back();
    command_.invocation_ = nullptr;
}

CommandInvocation* CommandInvocation::current()
{
    return running().empty() ? nullptr : running().back();
}

}  // namespace host

MPxCommand::MPxCommand() : invocation_(nullptr), reserved_(nullptr) {}

MPxCommand::MPxCommand(const MPxCommand&) : invocation_(nullptr), reserved_(nullptr) {}

MPxCommand& MPxCommand::operator=(const MPxCommand&)
{
    // The object stays with its own invocation.
    return *this;
}

MPxCommand::~MPxCommand() = default;

MStatus MPxCommand::undoIt()
{
    return MS::kNotImplemented;
}

MStatus MPxCommand::redoIt()
{
    return MS::kNotImplemented;
}

bool MPxCommand::isUndoable() const
{
    return false;
}

bool MPxCommand::hasSyntax() const
{
    return true;
}

MSyntax MPxCommand::syntax() const
{
    // Outside a run there is no linked invocation, and the caller gets a default-constructed
    // syntax.
    return invocation_ ? invocation_->syntax : MSyntax();
}

bool MPxCommand::isHistoryOn() const
{
    return false;
}

MString MPxCommand::commandString() const
{
    return MString(invocation_ ? invocation_->commandString.c_str() : "");
}

void MPxCommand::clearResult()
{
    host::setCurrent(mel::Value());
}

void MPxCommand::setResult(bool value)
{
    // There is no boolean result kind in use here; true is stored as int 1 and false as int 0.
    host::setCurrent(mel::Value::ofInt(value ? 1 : 0));
}

void MPxCommand::setResult(int value)
{
    host::setCurrent(mel::Value::ofInt(value));
}

void MPxCommand::setResult(double value)
{
    host::setCurrent(mel::Value::ofFloat(value));
}

void MPxCommand::setResult(const MString& value)
{
    host::setCurrent(mel::Value::ofString(value.asChar()));
}

void MPxCommand::setResult(const char* value)
{
    // A null pointer counts as an empty string, because a std::string must not be built from null.
    host::setCurrent(mel::Value::ofString(value ? value : ""));
}

void MPxCommand::appendToResult(bool value)
{
    host::appendCurrent(mel::Value::ofInt(value ? 1 : 0));
}

void MPxCommand::appendToResult(int value)
{
    host::appendCurrent(mel::Value::ofInt(value));
}

void MPxCommand::appendToResult(double value)
{
    host::appendCurrent(mel::Value::ofFloat(value));
}

void MPxCommand::appendToResult(const MString& value)
{
    host::appendCurrent(mel::Value::ofString(value.asChar()));
}

void MPxCommand::appendToResult(const char* value)
{
    host::appendCurrent(mel::Value::ofString(value ? value : ""));
}

void MPxCommand::displayWarning(const MString& text)
{
    MGlobal::displayWarning(text);
}

void MPxCommand::displayError(const MString& text)
{
    MGlobal::displayError(text);
}

#if MAYA_API_VERSION >= 600
void MPxCommand::displayInfo(const MString& text)
{
    MGlobal::displayInfo(text);
}

// The stand-in's messages carry no line numbers, so the flag changes nothing.
void MPxCommand::displayWarning(const MString& text, bool)
{
    MGlobal::displayWarning(text);
}

void MPxCommand::displayError(const MString& text, bool)
{
    MGlobal::displayError(text);
}
#endif
