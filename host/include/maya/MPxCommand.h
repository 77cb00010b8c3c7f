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

class MAPI_OPENMAYA MPxCommand {
public:
    MPxCommand();
    // A copy runs nothing of the original's invocation.
    MPxCommand(const MPxCommand& other);
    MPxCommand& operator=(const MPxCommand& other);

    // The virtual functions in the order of the real vtable: the host calls
    // a plug-in's command through these slots.
    virtual ~MPxCommand();
    virtual MStatus doIt(const MArgList& args) = 0;
    virtual MStatus undoIt();
    virtual MStatus redoIt();
    virtual bool isUndoable() const;
    virtual bool hasSyntax() const;

    MSyntax syntax() const;
    bool isHistoryOn() const;
    MString commandString() const;

    static void clearResult();
    static void setResult(bool value);
    static void setResult(int value);
    static void setResult(double value);
    static void setResult(const MString& value);
    static void setResult(const char* value);
    static void appendToResult(bool value);
    static void appendToResult(int value);
    static void appendToResult(double value);
    static void appendToResult(const MString& value);
    static void appendToResult(const char* value);

#if MAYA_API_VERSION >= 600
    static void displayInfo(const MString& text);
    static void displayWarning(const MString& text, bool showLineNumber);
    static void displayError(const MString& text, bool showLineNumber);
#endif
    static void displayWarning(const MString& text);
    static void displayError(const MString& text);

private:
    friend struct host::CommandInvocation;
    host::CommandInvocation* invocation_;
    void* reserved_;
};
