// What the record of a sequence says, in the words ls and validate print:
//   "sealed, 48 of 48 frames, all match"
//   "not sealed: 28 of 48 frames, stopped after 28"
//   "frame 17 changed since it was sealed"
#pragma once

#include <string>
#include <vector>

#include "cli/json_writer.h"
#include "meshcache/sequence_record.h"

namespace mcf {

struct SealText {
    std::string headline;               // empty when there is no record
    std::vector<std::string> problems;  // each a line of its own: changed frames, parts missing, ...
};

SealText describeSeal(const meshcache::SealCheck& check);

// The "record" member of ls and validate: null without a record.
void writeSealJson(JsonWriter& json, const meshcache::SealCheck& check);

// The words for a sequence without a record.
extern const char kNoRecordText[];

}  // namespace mcf
