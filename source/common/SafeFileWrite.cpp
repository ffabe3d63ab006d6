#include "common/SafeFileWrite.h"

#include "common/LogCall.h"

#include <boost/filesystem/path.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Opens a new temporary file for writing. What an earlier write left at its name goes first: a link
// standing there would carry the contents to the file it points at. The file is made anew and never
// through a link, so one put there in between is refused. Null with errno set when it cannot be made.
FILE* CreateTemporary(const std::string& temporary)
{
    // Failing that (a folder stands there), the exclusive open below says why.
    unlink(temporary.c_str());
    const int descriptor =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return nullptr;
    FILE* file = fdopen(descriptor, "wb");
    if (!file)
    {
        const int error = errno;
        close(descriptor);
        errno = error;
    }
    return file;
}

// The rename is an entry of the folder: until the folder is on disk, a power cut may bring the old file
// back, or leave none. Gives the error only when the disk failed to take it. Where folders cannot be
// synced at all (a file system without it, a folder the game may write but not read), the write has done
// what it can, and failing it would fail every save there.
int SyncFolderOf(const std::string& path)
{
    const boost::filesystem::path parent = boost::filesystem::path(path).parent_path();
    const std::string folder = parent.empty() ? "." : parent.string();
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    const int error = fsync(descriptor) != 0 ? errno : 0;
    close(descriptor);
    return error == EIO || error == ENOSPC || error == EDQUOT ? error : 0;
}
} // namespace

bool WriteFileSafely(const std::string& path, const std::string& contents)
{
    const std::string temporary = path + TEMPORARY_SUFFIX;
    FILE* file = CreateTemporary(temporary);
    if (!file)
    {
        LOG_ERROR("Couldn't write %s: %s", temporary.c_str(), std::strerror(errno));
        return false;
    }
    // The data must be on disk before the rename makes it the file, or a crash could leave it empty.
    int error = 0;
    if (std::fwrite(contents.data(), 1, contents.size(), file) != contents.size() || std::fflush(file) != 0 ||
        fsync(fileno(file)) != 0)
        error = errno ? errno : EIO;
    if (std::fclose(file) != 0 && error == 0)
        error = errno;
    if (error != 0)
    {
        LOG_ERROR("Couldn't write %s: %s", temporary.c_str(), std::strerror(error));
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        LOG_ERROR("Couldn't replace %s: %s", path.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    if ((error = SyncFolderOf(path)) != 0)
    {
        LOG_ERROR("Couldn't make the new %s last: %s", path.c_str(), std::strerror(error));
        return false;
    }
    return true;
}
