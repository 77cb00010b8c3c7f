// For the few small functions of the hot loops that the compiler would
// otherwise keep out of line (they are called from several places per line,
// and a call costs more than their body).
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define OBJREADER_FORCE_INLINE inline __attribute__((always_inline))
#else
#define OBJREADER_FORCE_INLINE inline
#endif
