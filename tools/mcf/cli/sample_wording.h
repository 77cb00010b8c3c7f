// How the command-line tool words what the playback sequence found, so that
// `mcf sample` and the Python package say the same of the same cache.
#pragma once

#include <cstddef>
#include <string>

#include "meshcache/playback.h"

namespace mcf {

// Why a sample did not read: "cannot open: REASON", or the reader's reason.
std::string whySampleNotRead(const meshcache::SampleResult& sample);

// What to warn of the second sample after a read first sample, "" when
// nothing: it did not read (the first stands unblended), or it holds
// another number of points than the first (only the points both hold blend).
std::string nextSampleWarning(const meshcache::PlaybackResult& played, std::size_t firstPoints, std::size_t nextPoints);

}  // namespace mcf
