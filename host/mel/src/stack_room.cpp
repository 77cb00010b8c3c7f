/*
 * Measures the remaining stack as the distance from the current frame down to the lowest address
 * the system reports for this thread's stack. A failed system call, or a platform with neither
 * branch, gives 0.
 */
#include "stack_room.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <pthread.h>
#endif

namespace mel {

#if defined(__GNUC__)
// Inlined into its caller, the function would report the caller's frame instead of its own.
__attribute__((noinline))
#endif
std::uintptr_t
frameAddress()
{
#if defined(__GNUC__)
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
#else
    volatile char marker = 0;
    return reinterpret_cast<std::uintptr_t>(&marker);
#endif
}

std::uintptr_t stackRoomBelowHere()
{
    const std::uintptr_t here = frameAddress();
    std::uintptr_t lowest = 0;
#if defined(_WIN32)
    // The stack is one reserved region growing down to its allocation base.
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(reinterpret_cast<const void*>(here), &region, sizeof region) == 0) {
        return 0;
    }
    lowest = reinterpret_cast<std::uintptr_t>(region.AllocationBase);
#elif defined(__linux__)
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) {
        return 0;
    }
    void* address = nullptr;
    size_t size = 0;
    int status = pthread_attr_getstack(&attributes, &address, &size);
    // The attributes are released before the status is checked, so the failure path frees them
    // too.
    pthread_attr_destroy(&attributes);
    if (status != 0) {
        return 0;
    }
    lowest = reinterpret_cast<std::uintptr_t>(address);
#endif
    // The comparison keeps the unsigned subtraction from wrapping to a huge value.
    return here > lowest && lowest != 0 ? here - lowest : 0;
}

}  // namespace mel
