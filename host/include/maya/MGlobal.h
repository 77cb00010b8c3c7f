// Session-wide operations: messages, MEL, the selection.
#pragma once

#include <maya/MTypes.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MSelectionList;

class MAPI_OPENMAYA MGlobal {
public:
    enum MMayaState {
        kInteractive,
        kBatch,
        kLibraryApp,
        kBaseUIMode
    };

    static MMayaState mayaState(MStatus* ReturnStatus = NULL);
    static MString mayaVersion();
    static int apiVersion();

    // Shown as the Script Editor shows them: "// Error: text //",
    // "// Warning: text //", and info as the plain text.
    static void displayError(const MString& text);
    static void displayWarning(const MString& text);
    static void displayInfo(const MString& text);

    // Runs MEL text. kFailure when it does not compile or a statement fails
    // (the error has been shown). `result` gets the value of the last
    // statement. displayEnabled echoes the text first; the host keeps no undo.
    static MStatus executeCommand(const MString& command, bool displayEnabled = false, bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, MString& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, int& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, double& result, bool displayEnabled = false,
                                  bool undoEnabled = false);

    static MStatus getActiveSelectionList(MSelectionList& dest);
};
