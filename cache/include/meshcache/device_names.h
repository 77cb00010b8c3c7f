// The names Windows keeps for its devices in every folder: "aux.1.mcf" or
// "C:\out\com1 .mcf" opens the device, not a file, so a write to it
// vanishes. Known on every system, so that the rule is one and the same
// wherever it is checked; the writer applies it on Windows.
#pragma once

#include <string>

namespace meshcache {

// The device ("AUX", "COM1", ...) that the last part of `path` names on
// Windows, or "" when it names a file: CON, PRN, AUX, NUL, COM1 to COM9,
// LPT1 to LPT9, CONIN$ and CONOUT$, in any case, with any extension and
// with trailing dots or blanks. Both '/' and '\' end a folder.
std::string reservedDeviceName(const std::string& path);

}  // namespace meshcache
