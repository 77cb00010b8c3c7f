// How much of the thread's stack is left, so deep recursion in a script can
// stop with an error instead of overflowing the stack.
#pragma once

#include <cstdint>

namespace mel {

// Address of the calling function's frame.
std::uintptr_t frameAddress();

// Bytes the stack may still grow below the calling frame; 0 when the
// platform does not say.
std::uintptr_t stackRoomBelowHere();

}  // namespace mel
