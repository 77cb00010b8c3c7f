// morlak: writes the first selected object's shape at the current frame into
// one mesh cache file, "{folder}/{name}.{frame}.mcf". A polygon mesh is
// written whole, a NURBS surface as its control vertices only.
//
//   -p/-path  folder   default: the workspace root followed by "/data/"
//   -n/-name  name     default: the shape's partial path name
//   -w/-world bool     points in world space (default: object space)
//   -r/-record, -c/-chunk, -b/-begin: write the sequence record of a capture
//                      instead of a frame (capture_record.h); there the two
//                      refusals below fail the command
//
// Outcomes (one line each in the script editor):
//   nothing selected               "Nothing is selected!"            success
//   neither mesh nor NURBS surface "<shape>- Cannot find mesh or nurbs surace to write!"
//                                  success; no file is touched
//   file cannot be created         " Cannot open file for writing!"  failure
//   (a folder that does not exist included: no folder is made; and, without
//   -p, a workspace query that fails or answers nothing: no file is tried)
//   the write fails                "Failed to write file <name>"     failure
//   written                        "morlak writes <name>"            success
// The frame is written to a temporary file beside the target and renamed
// over it when complete, so a failed capture leaves an earlier file of that
// name as it was and never a truncated frame.
#pragma once

#include <cstdio>

#include <maya/MDagPath.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

class MArgList;

class MorlakCmd : public MPxCommand {
public:
    MorlakCmd();
    ~MorlakCmd() override;

    MStatus doIt(const MArgList& args) override;

    static void* creator();
    static MSyntax newSyntax();

private:
    // Each writes one frame of the shape to outFile and reports whether the
    // bytes reached the stream (kFailure for a short write or a failing
    // flush); the caller closes the stream.
    MStatus writeMesh(MDagPath shapePath);
    MStatus writeNurbs(MDagPath shapePath);

    // Open only inside doIt, between creating the file and closing it.
    std::FILE* outFile;
    // Set by doIt from -w before anything is written.
    bool worldSpace;
};
