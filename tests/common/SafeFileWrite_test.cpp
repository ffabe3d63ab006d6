#include "common/SafeFileWrite.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

namespace
{
namespace fs = boost::filesystem;

TEST(WriteFileSafely, ReplacesTheFileOnlyWhenTheWholeWriteSucceeded)
{
    // What stands where the temporary file goes.
    enum class Temporary
    {
        FREE,
        BLOCKED,   // a folder: the file can't be made
        FULL_DISK, // a link to a device that takes no byte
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
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        LogCapture log;
        const std::string path = folder.PathOf("file.xml");
        if (c.old)
            WriteTextFile(path, c.old);
        if (c.temporary == Temporary::BLOCKED)
            fs::create_directories(path + ".tmp");
        if (c.temporary == Temporary::FULL_DISK)
            fs::create_symlink("/dev/full", path + ".tmp");
        if (c.targetIsFolder)
            WriteTextFile(path + "/inside", "x");

        EXPECT_EQ(WriteFileSafely(path, "new"), c.written);
        const char* expected = c.written ? "new" : c.old;
        if (expected)
        {
            EXPECT_EQ(ReadTextFile(path), expected);
        }
        EXPECT_EQ(log.Contains(path, cl_Logger::LEVEL_ERROR), !c.written);
        EXPECT_EQ(fs::exists(path + ".tmp"), c.temporary == Temporary::BLOCKED);
    }
}
} // namespace
