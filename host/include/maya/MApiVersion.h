// What every plug-in library carries, defined here for the one source of a
// plug-in that includes MFnPlugin.h (as the real kit does it):
// - MApiVersion, the API version it was built against ("500", "600", "650"
//   or "700"), an array the host reads at the symbol's address; unless
//   MNoVersionString is defined;
// - on Windows (NT_PLUGIN), the library's entry point DllMain, which keeps
//   the library's instance handle in MhInstPlugin; unless MNoPluginEntry is
//   defined.
// Other sources of a plug-in, and the host's own code, define neither.
#pragma once

#include <maya/MTypes.h>

#define MESHCACHE_API_TEXT_OF(version) #version
#define MESHCACHE_API_TEXT(version) MESHCACHE_API_TEXT_OF(version)

#ifndef MNoVersionString
#if defined(_MSC_VER)
// Exported under its plain name by the plug-in's module definition.
extern "C" const char MApiVersion[] = MESHCACHE_API_TEXT(MAYA_API_VERSION);
#elif defined(_WIN32)
extern "C" __declspec(dllexport) const char MApiVersion[] = MESHCACHE_API_TEXT(MAYA_API_VERSION);
#else
extern "C" __attribute__((visibility("default"))) const char MApiVersion[] = MESHCACHE_API_TEXT(MAYA_API_VERSION);
#endif
#endif

#if defined(NT_PLUGIN) && !defined(MNoPluginEntry)
// The type windows.h names HINSTANCE, without windows.h.
struct HINSTANCE__;
HINSTANCE__* MhInstPlugin;

extern "C" int __stdcall DllMain(HINSTANCE__* instance, unsigned long, void*)
{
    MhInstPlugin = instance;
    return 1;
}
#endif
