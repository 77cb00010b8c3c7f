#include "meshcache/device_names.h"

namespace meshcache {

namespace {

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string reservedDeviceName(const std::string& path)
{
    std::size_t start = path.find_last_of("/\\");
    start = start == std::string::npos ? 0 : start + 1;
    if (start == 0 && path.size() >= 2 && path[1] == ':') {
        start = 2;  // "C:aux", relative to a drive's current folder
    }
    // The system reads the device from what comes before the first dot
    // (or a stream's colon), less the dots and blanks it drops at the end.
    std::size_t end = path.find_first_of(".:", start);
    end = end == std::string::npos ? path.size() : end;
    while (end > start && (path[end - 1] == ' ' || path[end - 1] == '.')) {
        --end;
    }
    std::string stem;
    for (std::size_t i = start; i < end; ++i) {
        stem += upper(path[i]);
    }
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : kDevices) {
        if (stem == device) {
            return stem;
        }
    }
    const bool numbered = stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9';
    if (numbered && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0)) {
        return stem;
    }
    return std::string();
}

}  // namespace meshcache
