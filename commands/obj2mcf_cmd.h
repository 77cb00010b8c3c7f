// obj2mcf: converts one OBJ file into one mesh cache file.
//
//   -i/-input   path of the OBJ file to read
//   -o/-output  path of the mesh cache file to write (replaced if it exists)
//
// Outcomes (one line each in the script editor):
//   -i or -o missing          "No .obj or .mcf file specified to translate! Example:
//                             obj2mcf -i filename.obj -o filename.mcf"          success
//   input cannot be opened    "Failed to open file <input>"                     failure
//   input is not valid OBJ    "obj2mcf: <input> line <n>: <reason>"             failure
//   output cannot be created  "Failed to open file <output>"                    failure
//   (its folder missing or not writable)
//   the write fails           "Failed to write file <output>"                   failure
//   written                   "obj2mcf writes <output>"                         success
// Nothing is written unless the whole input reads, and the file is written
// to a temporary file beside the output that replaces it when complete, so a
// failed conversion leaves an earlier output as it was.
#pragma once

#include "maya_forward.h"

#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

class MArgList;

class Obj2McfCmd : public MPxCommand {
public:
    Obj2McfCmd();
    ~Obj2McfCmd() override;

    MStatus doIt(const MArgList& args) override;

    static void* creator();
    static MSyntax newSyntax();
};
