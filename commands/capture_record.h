// morlak -record: the sequence record of a capture run frame by frame from a
// script, written by the same rules as every other writer of a sequence
// (the cache library's, through its C interface), so mcf ls and validate
// read it.
//
//   -r/-record first last step   the whole range and its step
//   -c/-chunk  first last        this run's part of it (default: the whole)
//   -b/-begin                    before the first frame: the record unsealed,
//                                listing nothing yet
// Without -begin, each frame of the part found on disk is hashed and the
// record is sealed when all of them are there. Either way no frame is
// written. Outcomes:
//   bad numbers                      "morlak: -record expects ..."            failure
//   a frame there but unreadable     its name and why, a warning each          (goes on)
//   the record cannot be written     "Failed to write file <record>"          failure
//   written                          "morlak records <record>: ..."           success
// and the record's path is the command's result.
#pragma once

#include "maya_forward.h"

#include <maya/MArgDatabase.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

namespace capture_record {

extern const char* const kRecordFlag;
extern const char* const kRecordFlagLong;
extern const char* const kChunkFlag;
extern const char* const kChunkFlagLong;
extern const char* const kBeginFlag;
extern const char* const kBeginFlagLong;

// Writes the record of the capture prefix `prefix` ("{folder}/{name}") as the
// flags in `args` ask.
MStatus writeCaptureRecord(const MArgDatabase& args, const MString& prefix);

}  // namespace capture_record
