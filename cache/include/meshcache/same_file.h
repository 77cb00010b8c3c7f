// Whether two names stand for one file: the same device and file number,
// links resolved, so a hard link, a symbolic link or another spelling of the
// path is found out. A command whose output is its input would replace what
// it is reading.
#pragma once

#include <string>

namespace meshcache {

// False when either name leads to no file.
bool isSameFile(const std::string& first, const std::string& second);

}  // namespace meshcache
