/*
 * Copies text into malloc'd memory for C callers and releases it again, so that both happen on
 * this library's own heap.
 */
#include "text.h"

#include <cstdlib>
#include <cstring>

#include "meshcache/meshcache_c.h"

namespace meshcache_c {

char* copyText(const std::string& text)
{
    // One byte more for the terminating zero: "abc" takes 4.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text.c_str(), text.size() + 1);
    }
    return copy;
}

void giveText(char** out, const std::string& text)
{
    if (out != nullptr) {
        *out = copyText(text);
    }
}

}  // namespace meshcache_c

extern "C" void mc_text_free(char* text)
{
    std::free(text);
}
