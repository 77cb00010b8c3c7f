/* The playback node's attribute defaults: what it plays before anyone sets
 * minFrame, maxFrame and frameStep, and what everything that stands in for
 * it (mcf sample, the playback sequence's request) starts from. Plain C, so
 * that the node's host-facing code, which sees no C++ library, includes it
 * as it is. */
#ifndef MESHCACHE_NODE_DEFAULTS_H
#define MESHCACHE_NODE_DEFAULTS_H

#define MESHCACHE_DEFAULT_MIN_FRAME 1
#define MESHCACHE_DEFAULT_MAX_FRAME 24
#define MESHCACHE_DEFAULT_FRAME_STEP 1

#endif
