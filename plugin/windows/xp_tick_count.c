/* GetTickCount64 for Windows XP, which has only the 32-bit GetTickCount.
 *
 * mingw's thread library (winpthreads, linked into the plug-in with the
 * core's C++ runtime) is built for Vista and later and times its waits
 * with kernel32's GetTickCount64. A DLL that imports it does not load on
 * XP at all ("The specified procedure could not be found"). Defining the
 * import's own pointer here resolves that reference inside the DLL, so no
 * import of it is made; everything else of kernel32 is imported as usual.
 *
 * The 32-bit count wraps every 49.7 days; the wraps seen are counted in the
 * upper half. The count only serves to measure waits, so a wrap missed
 * while nobody asked (no call in 49.7 days) only moves the origin, which a
 * wait measured from one call to the next never sees. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

static volatile LONGLONG lastTicks; /* wraps seen (upper half), last count (lower) */

static ULONGLONG WINAPI tickCount64(void)
{
    for (;;) {
        LONGLONG seen = __atomic_load_n(&lastTicks, __ATOMIC_SEQ_CST);
        const DWORD now = GetTickCount();
        ULONGLONG wraps = (ULONGLONG)seen & 0xFFFFFFFF00000000ULL;
        if (now < (DWORD)seen) {
            wraps += 0x100000000ULL;
        }
        const LONGLONG value = (LONGLONG)(wraps | now);
        if (__atomic_compare_exchange_n(&lastTicks, &seen, value, 0, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
            return (ULONGLONG)value;
        }
    }
}

/* The pointer an import of GetTickCount64 would have filled in. */
ULONGLONG(WINAPI* const meshcacheTickCount64)(void) __asm__("__imp__GetTickCount64@0") = tickCount64;
