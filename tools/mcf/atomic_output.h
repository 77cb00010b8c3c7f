// Output files that appear complete or not at all (over the project's
// atomic writer in commands/common): the content goes to a
// temporary file beside the target, which replaces the target only once it
// is written and closed without error. A failure removes the temporary file
// and leaves any earlier file under the target name untouched.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace mcf {

// Called with the open temporary stream ("wb"); returns false with a reason
// to abandon the output. It must not close the stream.
using OutputWriter = std::function<bool(std::FILE* stream, std::string& error)>;

// Opens, writes, closes and renames within the call. On failure `error` says
// why (the folder is missing, a short write, ...) and no file is left behind.
bool writeFileAtomically(const std::string& path, const OutputWriter& write, std::string& error);

}  // namespace mcf
