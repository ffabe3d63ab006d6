/*
 * Registers resource locations with OGRE, either from a locations file or from the fixed folder
 * layout of the game data. Both ways end in Add, which turns OGRE's exception into a log line and
 * a false result. Neither caller looks at that result, so one refused location does not stop those
 * after it. The resource-group manager must exist before any location is added.
 */
#include "common/ResourceLocations.h"

#include "common/FileHelpers.h"
#include "common/LogCall.h"

#include <OgreConfigFile.h>
#include <OgreException.h>
#include <OgreResourceGroupManager.h>

#include <vector>

namespace ResourceLocations
{
bool Add(const std::string& name, const std::string& type, const std::string& group,
         const std::string& source)
{
    try
    {
        // OGRE does not search subfolders unless asked to, and this call does not ask: a subfolder
        // needs a location of its own.
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(name, type, group);
        return true;
    }
    catch (const Ogre::Exception& exception)
    {
        LOG_ERROR("%s: the resource location %s=%s of the group '%s' is skipped: %s", source.c_str(),
                  type.c_str(), name.c_str(), group.c_str(), exception.getDescription().c_str());
        return false;
    }
}

void AddFromFile(const std::string& path)
{
    Ogre::ConfigFile config;
    try
    {
        // The last argument trims white space around names and values, so it does not become part
        // of a path.
        config.load(path, "\t:=", true);
    }
    catch (const Ogre::Exception& exception)
    {
        LOG_ERROR("Couldn't read %s: %s", path.c_str(), exception.getDescription().c_str());
        return;
    }
    for (const auto& section : config.getSettingsBySection())
    {
        // A type may occur many times in a section: two FileSystem entries give two locations in
        // the same group.
        for (const auto& setting : section.second)
        {
            // Only folders and zip files can stand in a file; OGRE's other kinds (an embedded zip names
            // memory that only code can register) crash on a name they do not know.
            if (setting.first == "FileSystem" || setting.first == "Zip")
                Add(setting.second, setting.first, section.first, path);
            else
                LOG_ERROR("%s: the resource location %s=%s of the group '%s' is skipped: only FileSystem and "
                          "Zip locations can be read from a file",
                          path.c_str(), setting.first.c_str(), setting.second.c_str(), section.first.c_str());
        }
    }
}

void AddGameData(const std::string& data, const std::string& language)
{
    // Paths are joined as plain text, hence the slash data must end in: "game/" gives
    // "game/interface", while "game" would give "gameinterface".
    const struct
    {
        const char* group;
        std::string folder;
    } locations[] = {
        {"INTERFACEDATA", data + "interface"},
        {"INTERFACEDATA", data + "interface/materials"},
        {"INTERFACEDATA", data + "interface/textures"},
        {"GAMEDATA", data},
        {"GAMEDATA", data + "common"},
        {"GAMEDATA", data + "sound"},
        {"GAMEDATA", data + "video"},
    };
    const std::string source = "The game data (setting 'gamedata')";
    for (const auto& location : locations)
        Add(location.folder, "FileSystem", location.group, source);

    // The sound folder above makes only loose files available; each archive found below it is
    // added as a location of its own.
    for (const char* extension : {".tdz", ".zip"})
    {
        std::vector<std::string> archives;
        ListFilesRecursive(archives, data + "sound/", extension);
        for (const std::string& archive : archives)
            Add(archive, "Zip", "GAMEDATA", source);
    }

    Add(data + "screensaver", "FileSystem", "GAMEDATA", source);
    // With data "game/" and language "de", these three are "game/lang/de", "game/lang/de/movies"
    // and "game/lang/de/interface".
    Add(data + "lang/" + language, "FileSystem", "GAMEDATA", source);
    Add(data + "lang/" + language + "/movies", "FileSystem", "GAMEDATA", source);
    Add(data + "lang/" + language + "/interface", "FileSystem", "INTERFACEDATA", source);
}
} // namespace ResourceLocations
