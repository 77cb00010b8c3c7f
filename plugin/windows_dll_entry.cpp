// The Windows loader's entry point. All set-up and tear-down belong to
// initializePlugin and uninitializePlugin, which the host calls once the
// library is in place; the loader's notifications (process and thread
// attach and detach) need nothing, so each is answered with success.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
