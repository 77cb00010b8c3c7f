// Why a frame file gave no sample, in one line for the script editor, shown
// after the node's "Failed to open file" line.
#pragma once

#include <string>

#include "meshcache/playback.h"

// Empty when there is nothing to add: the file is simply not there, or the
// sample was read.
std::string sampleFailureReason(const meshcache::SampleResult& sample);
