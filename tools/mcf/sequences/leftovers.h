// Temporary files that interrupted atomic writes left behind, and whether
// one may go. Only what our writer could have left is ever removed: a name
// it makes (its check character right, meshcache/atomic_file.h) whose
// content starts as the output it stands for does (a cache header its size
// does not exceed, "v " lines of an OBJ, the PC2, PNG or page signature),
// or that is empty. A writer keeps its temporary file open from creation
// to the rename, so such a file that no running process has open, and that
// nobody has written for a minute, belongs to a writer that is gone.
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
    bool ours = false;         // name and content are those our writer leaves
    std::string notOurs;       // why not, when found and not ours

    bool removable() const { return found && ours && holders.empty() && ageSeconds >= kLeftoverMinimumAgeSeconds; }
};

// Looks at each path (its name and first bytes) and at every open descriptor of every process this
// user may look into (/proc/PID/fd; other users' processes are invisible
// without the privilege, which the minimum age covers).
std::vector<Leftover> inspectLeftovers(const std::vector<std::string>& paths);

// "held by process 42", "written less than a minute ago", or why it is not
// ours, for a leftover that stays.
std::string whyKept(const Leftover& leftover);

}  // namespace mcf
