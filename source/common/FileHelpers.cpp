/*
 * Wraps file system and OGRE resource access so that the failures handled here come back as return
 * values and not as exceptions. Boost calls use the error_code overloads, and OGRE calls stand in
 * try blocks that catch its exceptions. Game data goes from OpenGameDataResource through
 * OpenResource to ParseXml, while ReadFileText reads a plain path without OGRE. ReadFileText
 * reports failures through its failure text and logs nothing; the folder and resource functions
 * log theirs.
 */
#include "common/FileHelpers.h"

#include "common/LogCall.h"
#include "common/XmlParse.h"

#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <boost/filesystem.hpp>
#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace fs = boost::filesystem;

namespace
{
const char* const GAMEDATA_GROUP = "GAMEDATA";

// Says through failure why a file was not read; false for the reader to return.
bool NotRead(std::string* failure, const std::string& reason)
{
    // Callers that don't care for the reason pass null.
    if (failure)
        *failure = reason;
    return false;
}

// The same for errno's error, "" for a file that is missing.
bool NotRead(std::string* failure, int error)
{
    return NotRead(failure, error == ENOENT ? std::string() : std::string(std::strerror(error)));
}

// extension is compared exactly and with its dot, as path::extension returns it: ".xml" matches
// "a.xml" but not "a.XML".
void CollectFiles(std::vector<std::string>& list, const fs::path& folder, const std::string& extension)
{
    boost::system::error_code error;
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error))
    {
        const fs::path& path = entry->path();
        boost::system::error_code statusError;
        // Not following links keeps a link to a parent folder from listing the same files forever.
        if (fs::is_directory(entry->symlink_status(statusError)))
            CollectFiles(list, path, extension);
        if (path.extension().string() == extension)
            list.push_back(path.string());
    }
    // Reached both when the folder can't be opened and when stepping to the next entry fails. The
    // files found so far stay in the list, and the calling level goes on with its own entries.
    if (error)
        LOG_ERROR("Couldn't list the folder %s: %s", folder.string().c_str(), error.message().c_str());
}
} // namespace

std::string ForwardSlashes(const std::string& path)
{
    std::string result = path;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

bool CreateDirectories(const std::string& path)
{
    const fs::path folder(ForwardSlashes(path));
    boost::system::error_code error;
    fs::create_directories(folder, error);
    // A path that already exists as a plain file must not pass for a folder, so the outcome is
    // checked even when no error was reported.
    if (!error && !fs::is_directory(folder, error))
        error = boost::system::errc::make_error_code(boost::system::errc::not_a_directory);
    if (error)
    {
        LOG_ERROR("Couldn't create the folder %s: %s", folder.string().c_str(), error.message().c_str());
        return false;
    }
    return true;
}

void ListFilesRecursive(std::vector<std::string>& list, const std::string& folder,
                        const std::string& extension)
{
    const fs::path root(ForwardSlashes(folder));
    boost::system::error_code error;
    if (!fs::exists(root, error))
    {
        LOG_WARNING("The folder %s doesn't exist", root.string().c_str());
        return;
    }
    // Marks where the new entries begin, so that the sort leaves what the caller had in the list
    // before untouched.
    const size_t first = list.size();
    CollectFiles(list, root, extension);
    // Directory iteration has no defined order; sorting gives the same list for the same files on
    // each run.
    std::sort(list.begin() + static_cast<std::ptrdiff_t>(first), list.end());
}

Ogre::DataStreamPtr OpenResource(const std::string& name, const std::string& group)
{
    const std::string resource = ForwardSlashes(name);
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    if (!groups)
    {
        LOG_ERROR("Couldn't open the resource %s: OGRE's resource system doesn't exist", resource.c_str());
        return Ogre::DataStreamPtr();
    }
    try
    {
        std::string found = group;
        // The given group is only a preference: if it doesn't exist or lacks the resource, the
        // search goes on over the other groups.
        if (!groups->resourceGroupExists(found) || !groups->resourceExists(found, resource))
        {
            // Asked first because findGroupContainingResource throws when no group has the
            // resource.
            if (!groups->resourceExistsInAnyGroup(resource))
            {
                LOG_ERROR("Couldn't find the resource %s", resource.c_str());
                return Ogre::DataStreamPtr();
            }
            found = groups->findGroupContainingResource(resource);
        }
        return groups->openResource(resource, found);
    }
    catch (const Ogre::Exception& exception)
    {
        LOG_ERROR("Couldn't open the resource %s: %s", resource.c_str(), exception.getDescription().c_str());
        return Ogre::DataStreamPtr();
    }
}

// text is replaced only on success; on failure it keeps its old contents. An empty failure text
// means that the file is missing, which lets a caller treat an optional file differently from an
// unreadable one.
bool ReadFileText(const std::string& path, std::string& text, std::string* failure)
{
    boost::system::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error)
        return NotRead(failure, error.value());
    // Tested before fopen, since on POSIX systems a directory can be opened for reading and fails
    // only at the read.
    if (!fs::is_regular_file(status))
        return NotRead(failure, fs::is_directory(status) ? std::strerror(EISDIR) : "Is no regular file");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return NotRead(failure, errno);
    // One read of the size the file has, into one buffer; one byte more shows that the end came. A file
    // that grew meanwhile is read on to its end.
    const std::uintmax_t size = fs::file_size(path, error);
    // A 10-byte file gets 11 bytes: fread returns 10, less than was asked for, and the loop ends
    // after one pass. If the size is unknown the buffer starts at 0 and the loop grows it to 4096
    // first.
    std::string contents(error ? 0 : static_cast<size_t>(size) + 1, '\0');
    size_t length = 0;
    // Cleared, so that a failed read names its own error, not one left from earlier.
    errno = 0;
    for (;;)
    {
        length += std::fread(&contents[length], 1, contents.size() - length, file);
        // A short count means the end of the file or an error; ferror tells them apart below.
        if (length < contents.size())
            break;
        contents.resize(contents.size() * 2 + 4096);
    }
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno. EIO stands in when the failed read set no
    // error.
    const int readError = errno != 0 ? errno : EIO;
    std::fclose(file);
    if (failed)
        return NotRead(failure, readError);
    // Cuts off the spare bytes, which would otherwise end up in the text as zeros.
    contents.resize(length);
    text = std::move(contents);
    return true;
}

bool OpenGameDataResource(const std::string& name, TiXmlDocument& document)
{
    const Ogre::DataStreamPtr stream = OpenResource(name, GAMEDATA_GROUP);
    // OpenResource has already logged the reason, so no second line is written.
    if (!stream)
        return false;
    try
    {
        ParseXml(document, stream->getAsString(), stream->getName());
        return true;
    }
    catch (const Ogre::Exception& exception)
    {
        LOG_ERROR("Couldn't read the resource %s: %s", stream->getName().c_str(),
                  exception.getDescription().c_str());
        return false;
    }
}
