/*
 * Builds frame paths as prefix, dot, unpadded frame number and suffix; a capture's prefix is its
 * directory, slash and name.
 */
#include "meshcache/file_names.h"

#include <string>

namespace meshcache {

std::string frameFileName(const std::string& prefix, std::int32_t frame)
{
    return prefix + "." + std::to_string(frame) + kFrameFileSuffix;
}

std::string captureFileName(const std::string& directory, const std::string& name, std::int32_t frame)
{
    return frameFileName(directory + "/" + name, frame);
}

}  // namespace meshcache
