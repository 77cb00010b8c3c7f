/*
 * Converts the spelled-out numbers the inline scanner leaves to strtod, and maps the place where
 * strtod stopped back into the caller's text.
 */
#include "number_scan.h"

#include <cstdlib>

namespace objreader::detail {

const char* NumberScanner::scanWithStrtod(const char* p, const char* end, double& magnitude) {
    const char* stop = p;
    while (stop != end && *stop != '\0' && !isCSpace(*stop)) {
        ++stop;
    }
    scratch_.assign(p, stop);
    const char* copy = scratch_.c_str();
    char* copyEnd = nullptr;
    const double parsed = std::strtod(copy, &copyEnd);
    if (copyEnd == copy) {
        return nullptr;
    }
    magnitude = parsed;
    // For "infx" strtod takes 3 characters, so p + 3 is returned.
    return p + (copyEnd - copy);
}

}  // namespace objreader::detail
