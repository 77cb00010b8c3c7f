// Base class of the commands plug-ins register. For each invocation the host
// creates an object through the registered creator, checks the arguments
// against the syntax, calls doIt, and deletes the object again.
#pragma once

#include <maya/MTypes.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

class MArgList;

namespace host {
struct CommandInvocation;
}

class MPxCommand {
public:
    MPxCommand();
    virtual ~MPxCommand();

    virtual MStatus doIt(const MArgList& args);
    virtual MStatus undoIt();
    virtual MStatus redoIt();
    // False: the host keeps nothing for undo.
    virtual bool isUndoable() const;
    virtual bool hasSyntax() const;

    // The syntax the command was registered with (empty when none).
    MSyntax syntax() const;
    bool isHistoryOn() const;
    MString commandString() const;

    // The command's value in MEL. Appending turns it into an array.
    static void clearResult();
    static void setResult(bool value);
    static void setResult(int value);
    static void setResult(double value);
    static void setResult(const MString& value);
    static void setResult(const char* value);
    static void appendToResult(int value);
    static void appendToResult(double value);
    static void appendToResult(const MString& value);
    static void appendToResult(const char* value);

    static void displayInfo(const MString& text);
    static void displayWarning(const MString& text);
    static void displayError(const MString& text);

private:
    MPxCommand(const MPxCommand&) = delete;
    MPxCommand& operator=(const MPxCommand&) = delete;

    friend struct host::CommandInvocation;
    host::CommandInvocation* invocation_ = nullptr;
};
