/*
 * Makes a temporary OGRE resource group over a folder and all that lies below it, and answers
 * whether a file can be found in it. The constructor registers the locations, lookups go to the
 * group, and the destructor takes it down. The flag m_made ties them together: only the object
 * that created the group answers from it and destroys it, so a second one living at the same time
 * finds nothing and leaves the first one's group alone.
 */
#include "sound/SpeechArchives.h"

#include "common/FileHelpers.h"

#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <boost/filesystem/operations.hpp>

namespace
{
const char* const GROUP = "SPEECHSEARCH";
} // namespace

SpeechArchives::SpeechArchives(const std::string& folder)
{
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    boost::system::error_code error;
    if (!groups || !boost::filesystem::is_directory(folder, error) || groups->resourceGroupExists(GROUP))
        return;
    groups->createResourceGroup(GROUP, false);
    m_made = true;
    // The walk below yields only what lies inside the folder, so the folder itself is added first.
    Add(folder, "FileSystem");
    for (boost::filesystem::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
    {
        const boost::filesystem::path& path = entry->path();
        const std::string extension = path.extension().string();
        if (boost::filesystem::is_directory(path, error))
            Add(path.string(), "FileSystem");
        else if (extension == ".zip" || extension == ".tdz")
            Add(path.string(), "Zip");
    }
}

SpeechArchives::~SpeechArchives()
{
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    if (m_made && groups && groups->resourceGroupExists(GROUP))
        groups->destroyResourceGroup(GROUP);
}

bool SpeechArchives::Holds(const std::string& file) const
{
    // Testing m_made first keeps getSingleton from being reached when the constructor found no
    // resource system.
    return m_made && Ogre::ResourceGroupManager::getSingleton().resourceExists(GROUP, ForwardSlashes(file));
}

void SpeechArchives::Add(const std::string& location, const char* type) const
{
    // A damaged archive holds nothing to be found; the chapter's own load names it.
    try
    {
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(location, type, GROUP);
    }
    catch (const Ogre::Exception&)
    {
    }
}
