// What the plug-in library shows the host: the two entry points its plug-in
// manager calls by name, and the API version it was built for, the only
// names the library exports. The host finds them with a plain name lookup.
// On Windows, in the host's own C++ ABI, the entry points are C++ functions,
// which the library's .def exports under their plain names (as plug-ins of
// the real kit are linked); elsewhere they have C linkage (no decoration).
#pragma once

#include "maya_forward.h"

#include <maya/MObject.h>
#include <maya/MStatus.h>

#if defined(_MSC_VER)
#define MESHCACHE_PLUGIN_ENTRY
#define MESHCACHE_PLUGIN_EXPORT extern "C"
#elif defined(_WIN32)
#define MESHCACHE_PLUGIN_ENTRY extern "C" __declspec(dllexport)
#define MESHCACHE_PLUGIN_EXPORT MESHCACHE_PLUGIN_ENTRY
#else
#define MESHCACHE_PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))
#define MESHCACHE_PLUGIN_EXPORT MESHCACHE_PLUGIN_ENTRY
#endif

// MStatus is a class returned from functions with C linkage: only C++
// callers (the host) ever call them, which clang flags all the same.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

// Registers the commands morlak and obj2mcf and the node type meshCacheNode,
// in that order, then builds the menus. A refused registration is reported
// through MStatus::perror and returned at once; what was registered before
// it stays registered.
MESHCACHE_PLUGIN_ENTRY MStatus initializePlugin(MObject obj);

// Removes morlak, obj2mcf and meshCacheNode, in that order, then the menus.
// A refused removal is reported and returned at once; what was not yet
// removed, and the menus, stay.
MESHCACHE_PLUGIN_ENTRY MStatus uninitializePlugin(MObject obj);

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

// The host API version the library was built against ("500", "600", "650"
// or "700"): an array, not a pointer, so the host reads the digits at the
// symbol's address.
MESHCACHE_PLUGIN_EXPORT const char MApiVersion[4];
