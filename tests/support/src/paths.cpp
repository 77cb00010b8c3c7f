/*
 * Rewrites every backslash in a path as a forward slash.
 */
#include "testsupport/paths.h"

#include <algorithm>

namespace testsupport {

std::string forwardSlashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

}  // namespace testsupport
