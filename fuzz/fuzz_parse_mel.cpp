// The MEL parser on raw text, parse only: nothing is ever run. Any text gets
// an answer (no crash, no hang, no stack overflow), a refusal comes with its
// message, and the same text gets the same answer twice.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_streams.h"
#include "mel/interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const bool parsed = mel::parseOnly(text, &error);
    if (!parsed && error.empty()) {
        meshcache_fuzz::fail("refused without a message");
    }
    std::string again;
    if (mel::parseOnly(text, &again) != parsed || again != error) {
        meshcache_fuzz::fail("the same text parsed differently");
    }
    return 0;
}
