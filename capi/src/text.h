// Text handed across the C interface: allocated with malloc, so that
// mc_text_free can release it whoever holds it.
#pragma once

#include <string>

namespace meshcache_c {

// A malloc'd copy of `text`, or null when memory ran out.
char* copyText(const std::string& text);

// Stores a copy in `*out` when `out` is given.
void giveText(char** out, const std::string& text);

}  // namespace meshcache_c
