// Writing "atomically" over a name that is a device or a FIFO: renaming a
// finished temporary file over it would destroy it (run as root, over
// /dev/null). Such targets are written in place, so /dev/full reports the
// full device, /dev/null swallows the bytes and stays a device.
#include <gtest/gtest.h>

#if defined(__linux__)

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "meshcache/atomic_file.h"
#include "reliability_support.h"

namespace {

using meshcache::FileWriteError;
using reliability::TempFolder;

bool writeHello(std::FILE* stream, std::string&)
{
    return std::fputs("hello", stream) >= 0;
}

mode_t typeOf(const std::string& path, bool followLinks)
{
    struct stat info;
    const int got = followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info);
    return got == 0 ? (info.st_mode & S_IFMT) : 0;
}

TEST(AtomicWriteDevices, ALinkToAFullDeviceIsAWriteFailureAndStaysALink)
{
    TempFolder folder;
    const std::string link = folder.path("out.mcf");
    ASSERT_EQ(symlink("/dev/full", link.c_str()), 0);
    EXPECT_EQ(meshcache::writeFileAtomically(link, writeHello).error, FileWriteError::WriteFailed);
    EXPECT_EQ(typeOf(link, false), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.mcf"}) << "no temporary file is left";
}

TEST(AtomicWriteDevices, ALinkToTheNullDeviceSucceedsAndStaysALink)
{
    TempFolder folder;
    const std::string link = folder.path("out.mcf");
    ASSERT_EQ(symlink("/dev/null", link.c_str()), 0);
    EXPECT_TRUE(meshcache::writeFileAtomically(link, writeHello));
    EXPECT_EQ(typeOf(link, false), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(typeOf(link, true), static_cast<mode_t>(S_IFCHR));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.mcf"});
}

TEST(AtomicWriteDevices, ADeviceNodeStaysADevice)
{
    TempFolder folder;
    const std::string node = folder.path("null");
    if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "making a device node needs root";
    }
    EXPECT_TRUE(meshcache::writeFileAtomically(node, writeHello));
    EXPECT_EQ(typeOf(node, false), static_cast<mode_t>(S_IFCHR));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"null"});
}

TEST(AtomicWriteDevices, AFifoGetsTheBytesAndStaysAFifo)
{
    TempFolder folder;
    const std::string fifo = folder.path("pipe.mcf");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A reader that is there before the write, so opening the FIFO for
    // writing does not wait, and that never waits itself: the five bytes fit
    // the pipe's buffer and are read once the writer has closed its end.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const bool written = meshcache::writeFileAtomically(fifo, writeHello).ok();
    char received[16] = {};
    const ssize_t got = read(reader, received, sizeof received);
    close(reader);
    EXPECT_TRUE(written);
    EXPECT_EQ(std::string(received, got > 0 ? static_cast<std::size_t>(got) : 0), "hello");
    EXPECT_EQ(typeOf(fifo, false), static_cast<mode_t>(S_IFIFO));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"pipe.mcf"});
}

}  // namespace

#endif
