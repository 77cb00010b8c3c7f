// The drawing library, loaded only by the subcommand that draws: mcf does
// not link it, so that every other subcommand starts without it and the
// picture libraries it brings. The cairo functions that the preview calls
// are defined here and forward to the library once loaded.
#pragma once

#include <string>

namespace mcf {

// Loads the library and finds its functions, once; false with a reason when
// it is not there. No cairo function may be called before it succeeded.
bool loadCairoLibrary(std::string& error);

}  // namespace mcf
