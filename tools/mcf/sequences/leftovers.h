// Temporary files that interrupted atomic writes left behind, and whether
// one may go. A writer keeps its temporary file open from creation to the
// rename, so a file that no running process has open, and that nobody has
// written for a minute, belongs to a writer that is gone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mcf {

// Younger than this, a temporary file may belong to a writer that is about
// to open it again, or whose process we cannot see.
constexpr std::int64_t kLeftoverMinimumAgeSeconds = 60;

struct Leftover {
    std::string path;
    bool found = false;           // it could still be looked at
    std::string error;            // when !found
    std::int64_t ageSeconds = 0;  // since it was last written
    std::uint64_t bytes = 0;
    std::vector<int> holders;  // processes that have it open

    bool removable() const { return found && holders.empty() && ageSeconds >= kLeftoverMinimumAgeSeconds; }
};

// Looks at each path and at every open descriptor of every process this
// user may look into (/proc/PID/fd; other users' processes are invisible
// without the privilege, which the minimum age covers).
std::vector<Leftover> inspectLeftovers(const std::vector<std::string>& paths);

// "held by process 42", "written 12 s ago", ... for a leftover that stays.
std::string whyKept(const Leftover& leftover);

}  // namespace mcf
