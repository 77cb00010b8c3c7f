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

#include "maya_forward.h"

#include <maya/MDagPath.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

#include "meshcache/meshcache_c.h"

class MArgList;
class MString;

class MorlakCmd : public MPxCommand {
public:
    MorlakCmd();
    ~MorlakCmd() override;

    MStatus doIt(const MArgList& args) override;

    static void* creator();
    static MSyntax newSyntax();

private:
    // Each writes one frame of the shape, with its points in world or object
    // space, to `fileName`, all or nothing; on failure `why` receives the
    // reason (mc_text_free).
    static mc_write_outcome writeMesh(const MDagPath& shapePath, bool worldSpace, const MString& fileName, char** why);
    static mc_write_outcome writeNurbs(const MDagPath& shapePath, bool worldSpace, const MString& fileName, char** why);
};
