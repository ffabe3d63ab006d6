#include "common/SafeFileWrite.h"

#include "common/LogCall.h"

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
    return true;
}
