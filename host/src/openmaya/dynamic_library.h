// A shared library opened at run time: dlopen on Linux, LoadLibrary on
// Windows. Closed when the object goes away.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace host {

class DynamicLibrary {
public:
    // Null, with the system's reason in `error`, when it cannot be opened.
    static std::unique_ptr<DynamicLibrary> open(const std::string& path, std::string& error);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // The address of an exported function or data symbol; null when absent.
    void* symbol(const char* name) const;
    // The size in bytes of the exported data at `address`, when the platform
    // records it (ELF does, PE does not).
    bool symbolSize(const void* address, std::size_t& size) const;
    // Whether the library imports C++ names in Microsoft's decoration
    // ("?..."), which only a library built in that ABI does.
    bool importsMicrosoftNames() const;

private:
    explicit DynamicLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

}  // namespace host
