// Where the atomic writer puts the bytes, decided by what the name finally
// is: through links to a regular file or to nothing yet (a new file beside
// the final target, the link kept), into a character device, or nowhere (a
// block device, FIFO, socket or folder); whose the new file is, and with
// which permission bits; which files a user without root's rights may not
// replace; a file size limit striking inside the write; and a file that
// must be written in place keeping its content when the new one does not fit.
#include <gtest/gtest.h>

#if defined(__linux__)

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "meshcache/atomic_file.h"
#include "reliability_support.h"

namespace {

using meshcache::FileWriteError;
using meshcache::FileWriteStatus;
using reliability::TempFolder;

bool writeHello(std::FILE* stream, std::string&)
{
    return std::fputs("hello", stream) >= 0;
}

struct stat statOf(const std::string& path, bool followLinks = true)
{
    struct stat info {};
    if ((followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) != 0) {
        info.st_mode = 0;
    }
    return info;
}

mode_t typeOf(const std::string& path, bool followLinks)
{
    return statOf(path, followLinks).st_mode & S_IFMT;
}

std::string linkTarget(const std::string& link)
{
    char buffer[4096];
    const ssize_t length = readlink(link.c_str(), buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

bool makeSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = socketFd >= 0 && bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (socketFd >= 0)
        close(socketFd);
    return bound;
}

// Names that lead, directly or through links, to something that is not a
// regular file. Each is written as out.mcf in a fresh folder, and stays what
// it was: a link stays a link, and no temporary file is left beside it.
TEST(AtomicWriteTargets, WhatANameFinallyIsDecidesWhereTheBytesGo)
{
    struct Case {
        const char* name;
        std::function<bool(const std::string& folder)> make;  // makes "out.mcf"; false: cannot here
        FileWriteError expected;
        const char* reason;  // the refusal named, for refused targets
    };
    const auto linkTo = [](const char* target) {
        return [target](const std::string& folder) { return symlink(target, (folder + "/out.mcf").c_str()) == 0; };
    };
    const auto fifoAt = [](const std::string& file) { return mkfifo(file.c_str(), 0600) == 0; };
    // An unassigned major number: should the writer open it after all, no
    // real disk is behind it.
    const auto blockDeviceAt = [](const std::string& file) {
        return mknod(file.c_str(), S_IFBLK | 0600, makedev(240, 0)) == 0;
    };
    const Case cases[] = {
        {"a link to the null device", linkTo("/dev/null"), FileWriteError::None, ""},
        {"a link to the full device", linkTo("/dev/full"), FileWriteError::WriteFailed, ""},
        {"a link to a link to the null device",
         [](const std::string& folder) {
             return symlink("/dev/null", (folder + "/null").c_str()) == 0 &&
                    symlink("null", (folder + "/out.mcf").c_str()) == 0;
         },
         FileWriteError::None, ""},
        {"a FIFO", [&](const std::string& folder) { return fifoAt(folder + "/out.mcf"); }, FileWriteError::CannotOpen,
         "it is a FIFO"},
        {"a link to a FIFO",
         [&](const std::string& folder) {
             return fifoAt(folder + "/pipe") && symlink("pipe", (folder + "/out.mcf").c_str()) == 0;
         },
         FileWriteError::CannotOpen, "it is a FIFO"},
        {"a link to a block device",
         [&](const std::string& folder) {
             return blockDeviceAt(folder + "/disk") && symlink("disk", (folder + "/out.mcf").c_str()) == 0;
         },
         FileWriteError::CannotOpen, "it is a block device"},
        {"a socket", [](const std::string& folder) { return makeSocket(folder + "/out.mcf"); },
         FileWriteError::CannotOpen, "it is a socket"},
        {"a folder", [](const std::string& folder) { return mkdir((folder + "/out.mcf").c_str(), 0700) == 0; },
         FileWriteError::CannotOpen, "it is a folder"},
        {"a link to a folder", linkTo("/"), FileWriteError::CannotOpen, "it is a folder"},
        {"a link that loops", linkTo("out.mcf"), FileWriteError::CannotOpen, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (!c.make(folder.path())) {
            std::printf("skipped: %s cannot be made here (%s)\n", c.name, std::strerror(errno));
            continue;
        }
        const std::string out = folder.path("out.mcf");
        const mode_t typeBefore = typeOf(out, false);
        const std::vector<std::string> entriesBefore = folder.entries();
        const FileWriteStatus status = meshcache::writeFileAtomically(out, writeHello);
        EXPECT_EQ(status.error, c.expected) << meshcache::describe(status);
        if (*c.reason != '\0') {
            EXPECT_EQ(meshcache::describe(status), std::string("cannot open the file for writing: ") + c.reason);
        }
        EXPECT_EQ(typeOf(out, false), typeBefore);
        EXPECT_EQ(folder.entries(), entriesBefore) << "no temporary file is left";
    }
}

// A link to a regular file, or to where one is not yet, keeps being that
// link: the new file is made beside its final target and replaces it there.
TEST(AtomicWriteTargets, ALinkToAFileOrToNothingYetStaysALinkToTheNewFile)
{
    struct Case {
        const char* name;
        const char* linkText;  // out.mcf -> this
        const char* finalName;
        bool earlierFile;
    };
    const Case cases[] = {
        {"to an existing file", "real.mcf", "real.mcf", true},
        {"to nothing yet", "real.mcf", "real.mcf", false},
        {"through another link into a sub-folder", "hop", "sub/real.mcf", true},
        {"with an absolute text", "", "sub/real.mcf", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ASSERT_EQ(mkdir(folder.path("sub").c_str(), 0700), 0);
        const std::string finalPath = folder.path(c.finalName);
        if (c.earlierFile)
            reliability::writeFile(finalPath, "an earlier and longer content");
        const std::string linkText = *c.linkText != '\0' ? c.linkText : finalPath;
        if (linkText == "hop") {
            ASSERT_EQ(symlink("sub/real.mcf", folder.path("hop").c_str()), 0);
        }
        ASSERT_EQ(symlink(linkText.c_str(), folder.path("out.mcf").c_str()), 0);
        const ino_t inodeBefore = statOf(finalPath).st_ino;

        ASSERT_TRUE(meshcache::writeFileAtomically(folder.path("out.mcf"), writeHello));
        EXPECT_EQ(linkTarget(folder.path("out.mcf")), linkText);
        EXPECT_EQ(testsupport::readText(finalPath), "hello");
        if (c.earlierFile) {
            EXPECT_NE(statOf(finalPath).st_ino, inodeBefore) << "replaced, not written through";
        }
        for (const std::string& where : {folder.path(), folder.path("sub")}) {
            for (const std::string& entry : testsupport::folderEntries(where)) {
                EXPECT_NE(entry[0], '.') << "a temporary file is left: " << entry;
            }
        }
    }
}

// The new file is the old one's in all the writer may keep: its permission
// bits, and (as root) its owner and group.
TEST(AtomicWriteTargets, TheReplacedFileKeepsItsModeAndOwner)
{
    const bool root = geteuid() == 0;
    struct Case {
        mode_t mode;
        bool otherOwner;  // owned by the unprivileged user, written by root
    };
    const Case cases[] = {{0600, false}, {0640, false}, {0755, false}, {0604, true}, {0444, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode << (c.otherOwner ? " owned by another user" : ""));
        if ((c.otherOwner || (c.mode & 0200) == 0) && !root) {
            std::printf("skipped: only root may write another user's or a read-only file\n");
            continue;
        }
        TempFolder folder;
        const std::string out = folder.path("out.mcf");
        reliability::writeFile(out, "earlier");
        ASSERT_EQ(chmod(out.c_str(), c.mode), 0);
        const uid_t owner = c.otherOwner ? reliability::kUnprivilegedId : geteuid();
        const gid_t group = c.otherOwner ? reliability::kUnprivilegedId : getegid();
        ASSERT_EQ(chown(out.c_str(), owner, group), 0);

        ASSERT_TRUE(meshcache::writeFileAtomically(out, writeHello));
        const struct stat after = statOf(out);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_uid, owner);
        EXPECT_EQ(after.st_gid, group);
    }
}

enum class Outcome {
    Refused,
    Replaced,
    WrittenInPlace
};

// What a user without root's rights may do to an existing file, as a plain
// open would allow it. Run as such a user (root drops its rights in a child
// process for this), so the rule is tested, not root's exemption from it.
TEST(AtomicWriteTargets, AUserWritesOnlyWhatAPlainOpenWouldLetThemWrite)
{
    const bool root = geteuid() == 0;
    struct Case {
        const char* name;
        mode_t fileMode;
        mode_t folderMode;
        bool fileOfAnotherUser;  // root's file, needs root to set up
        Outcome expected;
    };
    const Case cases[] = {
        {"a read-only file in a writable folder", 0444, 0777, false, Outcome::Refused},
        {"a writable file in a writable folder", 0640, 0777, false, Outcome::Replaced},
        {"a writable file in a read-only folder", 0666, 0555, false, Outcome::WrittenInPlace},
        {"a read-only file in a read-only folder", 0444, 0555, false, Outcome::Refused},
        {"another user's writable file in a sticky folder", 0666, 01777, true, Outcome::WrittenInPlace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fileOfAnotherUser && !root) {
            std::printf("skipped: %s: only root makes a file of another user\n", c.name);
            continue;
        }
        TempFolder top;  // traversable by the unprivileged user
        ASSERT_EQ(chmod(top.path().c_str(), 0755), 0);
        const std::string folder = top.path("work");
        const std::string out = folder + "/out.mcf";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        reliability::writeFile(out, "earlier");
        if (root) {
            const uid_t fileOwner = c.fileOfAnotherUser ? 0 : reliability::kUnprivilegedId;
            ASSERT_EQ(chown(out.c_str(), fileOwner, fileOwner), 0);
            ASSERT_EQ(chown(folder.c_str(), c.fileOfAnotherUser ? 0 : reliability::kUnprivilegedId,
                            c.fileOfAnotherUser ? 0 : reliability::kUnprivilegedId),
                      0);
        }
        ASSERT_EQ(chmod(out.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        const ino_t inodeBefore = statOf(out).st_ino;

        const std::string wrong = reliability::asUnprivilegedUser([&]() -> std::string {
            const FileWriteStatus status = meshcache::writeFileAtomically(out, writeHello);
            const bool refused = status.error == FileWriteError::CannotOpen && status.systemError == EACCES;
            if (c.expected == Outcome::Refused)
                return refused ? "" : "not refused: " + meshcache::describe(status);
            return status ? "" : "not written: " + meshcache::describe(status);
        });
        chmod(folder.c_str(), 0700);
        EXPECT_EQ(wrong, "");
        EXPECT_EQ(testsupport::readText(out), c.expected == Outcome::Refused ? "earlier" : "hello");
        if (c.expected == Outcome::WrittenInPlace) {
            EXPECT_EQ(statOf(out).st_ino, inodeBefore);
        }
        if (c.expected == Outcome::Replaced) {
            EXPECT_NE(statOf(out).st_ino, inodeBefore);
        }
        EXPECT_EQ(statOf(out).st_mode & 07777, c.fileMode);
        EXPECT_EQ(testsupport::folderEntries(folder), std::vector<std::string>{"out.mcf"});
    }
}

// A file size limit (with SIGXFSZ ignored, as the tools and the host do) is
// a failed write wherever it strikes: in the content writer's own writes or
// in the flush at the end. The earlier file stays, no temporary file does.
TEST(AtomicWriteTargets, AFileSizeLimitIsAFailedWriteAndLeavesNothing)
{
    struct Case {
        const char* name;
        std::size_t bytes;  // written by the content writer, against a limit of 1000
        bool checked;       // the content writer reports its own failed write
        FileWriteError expected;
    };
    const Case cases[] = {
        {"beyond the stream's buffer, checked", 100000, true, FileWriteError::BodyFailed},
        {"within the stream's buffer, found by the flush", 2000, false, FileWriteError::WriteFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string out = folder.path("out.mcf");
        reliability::writeFile(out, "earlier");
        const std::string wrong = reliability::inChildWithFileSizeLimit(1000, [&]() -> std::string {
            const std::vector<char> bytes(c.bytes, 'x');
            const FileWriteStatus status = meshcache::writeFileAtomically(out, [&](std::FILE* stream, std::string&) {
                const bool all = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
                return all || !c.checked;
            });
            if (status.error != c.expected || status.systemError != EFBIG) {
                return "got " + meshcache::describe(status);
            }
            return "";
        });
        EXPECT_EQ(wrong, "");
        EXPECT_EQ(testsupport::readText(out), "earlier");
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.mcf"});
    }
}

enum class Disk {
    None,
    Reserving,  // tmpfs: room is reserved ahead of a write
    Plain,      // ext2 on a loop device: no reservation to be had
};

// A small file system of its own for a case that needs a full disk, where
// root may mount one (unmounted again when the object goes).
class SmallDisk {
public:
    // Over the folder `where`, its image (for a plain disk) beside it.
    SmallDisk(const std::string& where, Disk kind) : path_(where)
    {
        if (kind == Disk::None || geteuid() != 0)
            return;
        if (kind == Disk::Reserving) {
            mounted_ = mount("tmpfs", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=1777") == 0;
            return;
        }
        const std::string image = where + ".img";
        const std::string commands = "truncate -s 1M '" + image + "' && mkfs.ext2 -q -F '" + image +
                                     "' && mount -o loop,nosuid,nodev '" + image + "' '" + where + "'";
        mounted_ = std::system((commands + " 2>/dev/null").c_str()) == 0 && chmod(where.c_str(), 01777) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            umount2(path_.c_str(), 0);
    }
    bool mounted() const { return mounted_; }
    // Takes every block left, as another writer would have.
    bool fill() const
    {
        const int descriptor = open((path_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::vector<char> block(4096, 'f');
        while (descriptor >= 0 && write(descriptor, block.data(), block.size()) > 0) {
        }
        const bool full = errno == ENOSPC;
        if (descriptor >= 0)
            close(descriptor);
        return full;
    }

private:
    std::string path_;
    bool mounted_ = false;
};

// A file that can only be written in place (another user's 0666 file in a
// sticky folder, or a writable file in a folder its user may not write)
// keeps every byte of its earlier content when the new content cannot be
// written whole: past a file size limit, on a full disk (one that reserves
// room ahead, and one found full only after part of the file was
// overwritten), or when the content writer gives up half-way. A new
// content that fits is written.
TEST(AtomicWriteTargets, AFileWrittenInPlaceKeepsItsContentUnlessTheNewOneFitsWhole)
{
    // More than a page, so that a disk without reservation takes part of
    // the new content before it is found full.
    const std::string earlier(10000, 'e');
    struct Case {
        const char* name;
        Disk fullDisk;            // on a full small disk, in its sticky top folder; else in a read-only folder
        unsigned long sizeLimit;  // 0: none
        std::size_t newBytes;
        bool giveUp;        // the content writer fails after writing
        int expectedError;  // errno of the failure, 0: written
    };
    const Case cases[] = {
        {"past a file size limit", Disk::None, 8192, 100000, false, EFBIG},
        {"within a file size limit", Disk::None, 8192, 8000, false, 0},
        {"a content writer that gives up", Disk::None, 0, 5000, true, -1},
        {"on a full disk, longer than the file", Disk::Reserving, 0, 200000, false, ENOSPC},
        {"on a full disk, no longer than the file", Disk::Reserving, 0, 100, false, 0},
        // Found full only half-way: the overwritten bytes are put back.
        {"on a full disk that reserves nothing, longer", Disk::Plain, 0, 200000, false, ENOSPC},
        {"on a full disk that reserves nothing, no longer", Disk::Plain, 0, 100, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder top;
        ASSERT_EQ(chmod(top.path().c_str(), 0755), 0);
        const std::string folder = top.path("work");
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        SmallDisk disk(folder, c.fullDisk);
        if (c.fullDisk != Disk::None && !disk.mounted()) {
            std::printf("skipped: %s: only root mounts a small disk (%s)\n", c.name, std::strerror(errno));
            continue;
        }
        const std::string out = folder + "/out.mcf";
        reliability::writeFile(out, earlier);
        ASSERT_EQ(chmod(out.c_str(), 0666), 0);
        if (c.fullDisk != Disk::None) {
            ASSERT_TRUE(disk.fill());
        } else {
            ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        }
        const std::string content(c.newBytes, 'n');
        const auto write = [&]() -> std::string {
            return reliability::asUnprivilegedUser([&]() -> std::string {
                const FileWriteStatus status =
                    meshcache::writeFileAtomically(out, [&](std::FILE* stream, std::string& reason) {
                        const bool all = std::fwrite(content.data(), 1, content.size(), stream) == content.size();
                        reason = "given up";
                        return all && !c.giveUp;
                    });
                if (c.expectedError == 0)
                    return status ? "" : "not written: " + meshcache::describe(status);
                if (c.expectedError < 0)
                    return status.error == FileWriteError::BodyFailed ? "" : "got " + meshcache::describe(status);
                const bool right = status.error == FileWriteError::WriteFailed && status.systemError == c.expectedError;
                return right ? "" : "got " + meshcache::describe(status);
            });
        };
        const std::string wrong =
            c.sizeLimit != 0 ? reliability::inChildWithFileSizeLimit(c.sizeLimit, write) : write();
        chmod(folder.c_str(), 0755);
        EXPECT_EQ(wrong, "");
        const std::string after = testsupport::readText(out);
        EXPECT_TRUE(after == (c.expectedError == 0 ? content : earlier))
            << "the file holds " << after.size() << " bytes, starting '" << after.substr(0, 8) << "'";
    }
}

}  // namespace

#endif
