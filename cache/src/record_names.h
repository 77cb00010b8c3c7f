// Shared by the two halves of the sequence record: the file suffix and the
// "format" member every record begins with.
#pragma once

namespace meshcache {

extern const char kRecordSuffix[];  // ".mcfseq"
extern const char kRecordFormat[];  // "mcf-sequence/1"

}  // namespace meshcache
