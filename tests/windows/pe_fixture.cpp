// Small DLLs that each show one way a plug-in build can go wrong, so that
// the plug-in checker is seen to refuse each of them. FIXTURE_FAULT picks
// the fault; without it the DLL is a well-formed plug-in of API "700".
#include <string>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#if defined(_WIN32)
#define FIXTURE_EXPORT __declspec(dllexport)
#else
#define FIXTURE_EXPORT __attribute__((visibility("default")))
#endif

struct FixtureObject {
    void* handle;
};
struct FixtureStatus {
    int code;
};

#define FIXTURE_GOOD 0
#define FIXTURE_DECORATED_ENTRY_POINTS 1
#define FIXTURE_VERSION_AS_POINTER 2
#define FIXTURE_WRONG_VERSION 3
#define FIXTURE_FOREIGN_IMPORT 4
#define FIXTURE_UNKNOWN_API_NAME 5
#define FIXTURE_NEWER_SYSTEM_CALL 6
#ifndef FIXTURE_FAULT
#define FIXTURE_FAULT FIXTURE_GOOD
#endif

#if FIXTURE_FAULT == FIXTURE_DECORATED_ENTRY_POINTS
#define ENTRY_LINKAGE
#else
#define ENTRY_LINKAGE extern "C"
#endif

#if FIXTURE_FAULT == FIXTURE_VERSION_AS_POINTER
extern "C" {
FIXTURE_EXPORT const char* MApiVersion = "700";
}
#elif FIXTURE_FAULT == FIXTURE_WRONG_VERSION
extern "C" FIXTURE_EXPORT const char MApiVersion[] = "650";
#else
extern "C" FIXTURE_EXPORT const char MApiVersion[] = "700";
#endif

#if FIXTURE_FAULT == FIXTURE_FOREIGN_IMPORT
// Stands for any DLL the host does not ship, such as the compiler's
// runtime when it is not linked in.
extern "C" __declspec(dllimport) int peFixtureHelperValue();
#elif FIXTURE_FAULT == FIXTURE_UNKNOWN_API_NAME
// A name the host's OpenMaya.dll of the fixture's import library has, and
// the real one does not.
extern "C" __declspec(dllimport) int fixtureNotInTheKit();
static int peFixtureHelperValue()
{
    return fixtureNotInTheKit();
}
#elif FIXTURE_FAULT == FIXTURE_NEWER_SYSTEM_CALL
// kernel32's since Vista: a DLL that imports it does not load on XP.
extern "C" __declspec(dllimport) ULONGLONG WINAPI GetTickCount64(void);
static int peFixtureHelperValue()
{
    return static_cast<int>(GetTickCount64() & 1);
}
#else
static int peFixtureHelperValue()
{
    return 0;
}
#endif

// A std::string keeps a use of the C++ runtime in the library.
ENTRY_LINKAGE FIXTURE_EXPORT FixtureStatus initializePlugin(FixtureObject plugin)
{
    const std::string name = plugin.handle ? "loaded" : "";
    return FixtureStatus{static_cast<int>(name.size()) + peFixtureHelperValue()};
}

ENTRY_LINKAGE FIXTURE_EXPORT FixtureStatus uninitializePlugin(FixtureObject plugin)
{
    return FixtureStatus{plugin.handle ? 0 : 1};
}
