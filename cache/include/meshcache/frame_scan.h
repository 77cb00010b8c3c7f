// Which frames of a cache are on disk. A cache is read by prefix: frame f is
// the file "{prefix}.{f}.mcf" with f in plain "%d" form, so a folder listing
// is the only way to learn the range a capture or a conversion left behind.
// Also finds the temporary files that an interrupted atomic write leaves
// beside its target (".{name}.tmp" + 6 characters of [A-Za-z0-9]).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace meshcache {

struct FrameScan {
    // False when the prefix's folder could not be listed; `error` says why
    // and the lists are empty. A folder that exists but holds no frame is
    // listed fine.
    bool listed = false;
    std::string error;
    std::vector<std::int32_t> frames;         // ascending, each once
    std::vector<std::string> temporaryFiles;  // the prefix's folder part + name, sorted by name
};

// The frames f for which "{prefix}.{f}.mcf" is a regular file (or a link to
// one), and the leftover temporary files of those names. The folder is the
// prefix up to its last separator ("." when it has none); a prefix that ends
// in a separator has an empty base name, as frameFileName would build it.
// Only the exact "%d" spelling counts: "B.007.mcf" and "B.+7.mcf" are not
// frame 7, because the node never opens them.
FrameScan scanFrames(const std::string& prefix);

// One cache found in a folder: its prefix (folder + "/" + base name; no
// separator is added when the folder ends in one) and its frames.
struct FolderSequence {
    std::string prefix;
    std::vector<std::int32_t> frames;
};

struct FolderScan {
    bool listed = false;
    std::string error;
    std::vector<FolderSequence> sequences;    // sorted by prefix
    std::vector<std::string> temporaryFiles;  // folder + "/" + name of every leftover, sorted by name
};

// Every cache in `folder` (not below it), and every leftover temporary file
// there, whatever its target.
FolderScan scanFolder(const std::string& folder);

// The step a sequence of frames was stored at: the largest S such that every
// frame lies on first, first + S, first + 2S, ..., except that the last may
// fall short of the grid, within S of the frame before it. That is what a
// capture with a frame step leaves (it adds the range's last frame when the
// step does not divide the range) and what the node reads with frameStep S.
// Frames missing from the grid do not change the step. `frames` ascending,
// each once; 1 for fewer than two frames. Up to 2^32 - 1.
std::int64_t storedStep(const std::vector<std::int32_t>& frames);

// Whether the last of `frames` is off the grid of `step` from the first:
// the short last frame that storedStep allows.
bool endsShortOfStep(const std::vector<std::int32_t>& frames, std::int64_t step);

// When `name` (a bare file name) is a frame file of some cache, its base name
// and frame; false otherwise.
bool parseFrameFileName(const std::string& name, std::string& base, std::int32_t& frame);

// When `name` (a bare file name) follows the atomic writer's temporary
// pattern, the target's name as it was kept in it (cut to at most 200 bytes,
// so a long target's is only its beginning); false otherwise.
bool parseTemporaryFileName(const std::string& name, std::string& target);

}  // namespace meshcache
