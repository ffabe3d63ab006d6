#include "common/SafeFileWrite.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = boost::filesystem;

// Told of every fsync of the process, before it runs, while a test sets it; an error it gives fails the
// sync with that error instead.
std::function<int(int descriptor)> g_syncing;
} // namespace

extern "C" int fsync(int descriptor)
{
    if (const int error = g_syncing ? g_syncing(descriptor) : 0)
    {
        errno = error;
        return -1;
    }
    return static_cast<int>(syscall(SYS_fsync, descriptor));
}

namespace
{

// While it lives, no file of this process may grow past its first byte, as on a full disk: a write
// beyond fails (EFBIG) instead of ending the process.
class FullDisk
{
public:
    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &m_limit);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = m_limit;
        full.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_signal);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_limit{};
    void (*m_signal)(int) = SIG_DFL;
};

TEST(WriteFileSafely, ReplacesTheFileOnlyWhenTheWholeWriteSucceeded)
{
    // What stands where the temporary file goes.
    enum class Temporary
    {
        FREE,
        BLOCKED,   // a folder: the file can't be made
        FULL_DISK, // free, but the disk takes no more than a byte
        STALE,     // a file that a killed write left
        LINK,      // a link to another file, which must stay as it is
    };
    struct Case
    {
        const char* name;
        const char* old; // nullptr: no file before
        Temporary temporary;
        bool targetIsFolder; // a folder with content stands where the file goes
        bool written;
    } cases[] = {
        {"new file", nullptr, Temporary::FREE, false, true},
        {"replaced file", "old", Temporary::FREE, false, true},
        {"temporary file can't be made", "old", Temporary::BLOCKED, false, false},
        {"the disk is full", "old", Temporary::FULL_DISK, false, false},
        {"rename fails", nullptr, Temporary::FREE, true, false},
        {"a killed write left its temporary file", "old", Temporary::STALE, false, true},
        {"a link stands at the temporary name", "old", Temporary::LINK, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        LogCapture log;
        const std::string path = folder.PathOf("file.xml");
        const std::string other = folder.PathOf("other.xml");
        WriteTextFile(other, "other");
        if (c.old)
            WriteTextFile(path, c.old);
        if (c.temporary == Temporary::BLOCKED)
            fs::create_directories(path + ".tmp");
        if (c.temporary == Temporary::STALE)
            WriteTextFile(path + ".tmp", "half a save that was longer");
        if (c.temporary == Temporary::LINK)
            fs::create_symlink(other, path + ".tmp");
        if (c.targetIsFolder)
            WriteTextFile(path + "/inside", "x");

        bool written = false;
        {
            std::unique_ptr<FullDisk> full(c.temporary == Temporary::FULL_DISK ? new FullDisk : nullptr);
            written = WriteFileSafely(path, "new");
        }
        EXPECT_EQ(written, c.written);
        const char* expected = c.written ? "new" : c.old;
        if (expected)
        {
            EXPECT_EQ(ReadTextFile(path), expected);
        }
        EXPECT_EQ(ReadTextFile(other), "other");
        EXPECT_EQ(log.Contains(path, cl_Logger::LEVEL_ERROR), !c.written);
        EXPECT_EQ(fs::exists(fs::symlink_status(path + ".tmp")), c.temporary == Temporary::BLOCKED);
    }
}

// The new name of a file lives in its folder: a save that said it was written was lost to a power cut
// when the folder had not reached the disk.
TEST(WriteFileSafely, PutsTheRenamedFilesFolderOnDiskBeforeSayingItWasWritten)
{
    TemporaryFolder folder;
    const std::string path = folder.PathOf("file.xml");
    WriteTextFile(path, "old");
    struct stat folderStatus = {};
    ASSERT_EQ(stat(folder.Path().c_str(), &folderStatus), 0);
    std::vector<std::string> synced; // what the file held each time its folder was synced
    g_syncing = [&](int descriptor)
    {
        struct stat status = {};
        if (fstat(descriptor, &status) == 0 && status.st_dev == folderStatus.st_dev &&
            status.st_ino == folderStatus.st_ino)
            synced.push_back(ReadTextFile(path));
        return 0;
    };
    const bool written = WriteFileSafely(path, "new");
    g_syncing = nullptr;
    EXPECT_TRUE(written);
    EXPECT_EQ(synced, std::vector<std::string>{"new"});
}

// A file system that cannot sync folders at all must not fail every save; a folder the disk failed to
// take must not be called written.
TEST(WriteFileSafely, AFolderThatCannotBeSyncedFailsTheWriteOnlyWhenTheDiskFailed)
{
    const struct
    {
        const char* name;
        int error;
        bool written;
    } cases[] = {
        {"the file system syncs no folders", EINVAL, true},
        {"the file system has no such call", ENOSYS, true},
        {"the disk failed", EIO, false},
        {"the disk is full", ENOSPC, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        LogCapture log;
        const std::string path = folder.PathOf("file.xml");
        g_syncing = [&](int descriptor)
        {
            struct stat status = {};
            return fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode) ? c.error : 0;
        };
        const bool written = WriteFileSafely(path, "new");
        g_syncing = nullptr;
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(ReadTextFile(path), "new");
        EXPECT_EQ(log.Contains(path, cl_Logger::LEVEL_ERROR), !c.written);
    }
}
} // namespace
