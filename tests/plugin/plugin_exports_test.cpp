// The library as the host's loader sees it before anything runs: the three
// names it looks up, undecorated, and the API version it compares with its
// own, read from the symbol's bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugin_test_support.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

// AddressSanitizer pads each global with a guard zone and counts it in the
// symbol's size; the plug-in is built with the same flags as this test.
#if defined(__SANITIZE_ADDRESS__)
#define PLUGIN_TEST_SYMBOL_SIZES_PADDED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLUGIN_TEST_SYMBOL_SIZES_PADDED 1
#endif
#endif

namespace {

// The library opened by the platform's own loader, for the test's length.
class OpenedLibrary {
public:
    explicit OpenedLibrary(const char* path)
    {
#if defined(_WIN32)
        handle_ = LoadLibraryA(path);
#else
        handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
    }
    ~OpenedLibrary()
    {
#if defined(_WIN32)
        if (handle_ != nullptr)
            FreeLibrary(handle_);
#else
        if (handle_ != nullptr)
            dlclose(handle_);
#endif
    }
    OpenedLibrary(const OpenedLibrary&) = delete;
    OpenedLibrary& operator=(const OpenedLibrary&) = delete;

    bool isOpen() const
    {
        return handle_ != nullptr;
    }

    const void* symbol(const char* name) const
    {
#if defined(_WIN32)
        return reinterpret_cast<const void*>(GetProcAddress(handle_, name));
#else
        return dlsym(handle_, name);
#endif
    }

private:
#if defined(_WIN32)
    HMODULE handle_ = nullptr;
#else
    void* handle_ = nullptr;
#endif
};

TEST(PluginExports, EntryPointsAndApiVersionByTheirPlainNames)
{
    OpenedLibrary library(plugintest::pluginFile());
    ASSERT_TRUE(library.isOpen()) << plugintest::pluginFile();

    EXPECT_NE(library.symbol("initializePlugin"), nullptr);
    EXPECT_NE(library.symbol("uninitializePlugin"), nullptr);

    const char* version = static_cast<const char*>(library.symbol("MApiVersion"));
    ASSERT_NE(version, nullptr);
    // Four bytes at the symbol itself: three digits and the NUL. A pointer
    // exported under that name would show its address bytes here instead.
    EXPECT_EQ(std::string(version, 4), std::string(plugintest::apiVersion()) + '\0');
#if !defined(_WIN32) && !defined(PLUGIN_TEST_SYMBOL_SIZES_PADDED)
    Dl_info info;
    void* symbolEntry = nullptr;
    ASSERT_NE(dladdr1(version, &info, &symbolEntry, RTLD_DL_SYMENT), 0);
    const ElfW(Sym)* entry = static_cast<const ElfW(Sym)*>(symbolEntry);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->st_size, 4u) << "MApiVersion is not a four-byte array";
#endif
}

}  // namespace
