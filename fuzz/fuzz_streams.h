// The same bytes as the two kinds of stream the readers tell apart: one of
// unknown length (read in bounded steps into memory) and a regular file
// (checked against its size). Linux only, like the fuzzers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace meshcache_fuzz {

// A read-only stream over `size` bytes at `data`, with no file length behind
// it. The bytes must outlive the stream. Never null: aborts instead.
std::FILE* memoryStream(const std::uint8_t* data, std::size_t size);

// A regular file in memory (memfd) holding the bytes, open for reading at
// its start. Never null: aborts instead.
std::FILE* regularFileStream(const std::uint8_t* data, std::size_t size);

// An empty regular file in memory, open for reading and writing.
std::FILE* scratchFile();

// Everything from the start of `stream` to its end.
std::vector<std::uint8_t> contentsOf(std::FILE* stream);

// Stops the run with a message: libFuzzer keeps the input as a crash.
[[noreturn]] void fail(const char* what);

}  // namespace meshcache_fuzz
