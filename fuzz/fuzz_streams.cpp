/*
 * Wraps byte buffers as stdio streams, either over the caller's memory or in an anonymous file,
 * and reads a stream back into a vector. Failures while a stream is being set up end in fail(),
 * which aborts, so callers need no null checks. The caller closes each stream.
 */
#include "fuzz_streams.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace meshcache_fuzz {

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

std::FILE* memoryStream(const std::uint8_t* data, std::size_t size)
{
    // fmemopen refuses an empty buffer: open one byte and consume it.
    static const std::uint8_t placeholder = 0;
    const bool empty = size == 0;
    void* bytes = const_cast<std::uint8_t*>(empty ? &placeholder : data);
    std::FILE* stream = fmemopen(bytes, empty ? 1 : size, "rb");
    if (stream == nullptr) {
        fail("fmemopen");
    }
    // Reading the placeholder leaves the stream at its end, so the next read yields nothing.
    if (empty) {
        std::fgetc(stream);
    }
    return stream;
}

std::FILE* scratchFile()
{
    const int descriptor = memfd_create("fuzz", 0);
    if (descriptor < 0) {
        fail("memfd_create");
    }
    std::FILE* stream = fdopen(descriptor, "w+b");
    if (stream == nullptr) {
        fail("fdopen");
    }
    return stream;
}

std::FILE* regularFileStream(const std::uint8_t* data, std::size_t size)
{
    std::FILE* stream = scratchFile();
    if (std::fwrite(data, 1, size, stream) != size || std::fflush(stream) != 0) {
        fail("writing the memfd");
    }
    // Writing left the position at the end; without this a reader would see no bytes.
    std::rewind(stream);
    return stream;
}

std::vector<std::uint8_t> contentsOf(std::FILE* stream)
{
    std::vector<std::uint8_t> bytes;
    // Starts from the beginning wherever the last read or write stopped.
    std::rewind(stream);
    std::uint8_t block[4096];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, stream)) > 0) {
        bytes.insert(bytes.end(), block, block + got);
    }
    return bytes;
}

}  // namespace meshcache_fuzz
