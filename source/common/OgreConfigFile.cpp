#include "common/OgreConfigFile.h"

#include "common/LogCall.h"
#include "common/SafeFileWrite.h"

#include <OgreException.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <fstream>
#include <tuple>
#include <vector>

namespace OgreConfigFile
{
namespace
{
// One "name=value" line of a render system's section, and where it stands in the file.
struct Setting
{
    std::string section;
    std::string name;
    std::string value;
    int line;
};

// The settings as OGRE reads the file: lines are trimmed, "#" and "@" start comments, "[name]" starts a
// section, a name ends at the first tab, ':' or '=' and its value starts after the run of them; a line
// without one is ignored.
std::vector<Setting> ReadSettings(std::istream& file)
{
    const char* const separators = "\t:=";
    std::vector<Setting> settings;
    std::string section;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number)
    {
        Ogre::StringUtil::trim(line);
        if (line.empty() || line[0] == '#' || line[0] == '@')
            continue;
        if (line.front() == '[' && line.back() == ']')
        {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const size_t nameEnd = line.find_first_of(separators);
        if (nameEnd == std::string::npos)
            continue;
        const size_t valueStart = line.find_first_not_of(separators, nameEnd);
        settings.push_back({section, line.substr(0, nameEnd),
                            valueStart == std::string::npos ? "" : line.substr(valueStart), number});
    }
    return settings;
}

// Logs the line by its number and text, and why it is left out.
void LeaveOut(const Setting& setting, const std::string& path, const std::string& why)
{
    LOG_ERROR("%s, line %i (\"%s=%s\"): %s; the line is left out.", path.c_str(), setting.line,
              setting.name.c_str(), setting.value.c_str(), why.c_str());
}

// Whether the render system lists value among the option's possible ones; an option that lists none takes
// any value. The screen's modes and rates are not checked: their lists follow "Full Screen" and the mode,
// which sort after them, and the mode is matched by size alone where the window is made ("1024 x 768" for
// "1024 x 768 @ 32-bit colour"), which tells one that none matches.
bool IsOffered(const Ogre::ConfigOption& option, const std::string& value)
{
    const Ogre::StringVector& values = option.possibleValues;
    return values.empty() || option.name == "Video Mode" || option.name == "Display Frequency" ||
           std::find(values.begin(), values.end(), value) != values.end();
}

// An option the render system does not know (one an older or newer OGRE wrote), or a value it does not
// list for the option, is left out alone: the file's other settings still hold.
void Apply(Ogre::RenderSystem& renderSystem, const Setting& setting, const std::string& path)
{
    // OGRE takes an unlisted value without a word; the render system then starts with its own guess.
    const Ogre::ConfigOptionMap& options = renderSystem.getConfigOptions();
    const auto option = options.find(setting.name);
    if (option != options.end() && !IsOffered(option->second, setting.value))
    {
        LeaveOut(setting, path, "the render system offers no such value");
        return;
    }
    try
    {
        renderSystem.setConfigOption(setting.name, setting.value);
    }
    catch (const Ogre::Exception& exception)
    {
        LeaveOut(setting, path, exception.getDescription());
    }
}
} // namespace

std::string Text(Ogre::Root& root)
{
    const Ogre::RenderSystem* active = root.getRenderSystem();
    std::string text = "Render System=" + (active ? active->getName() : std::string()) + "\n";
    for (Ogre::RenderSystem* renderSystem : root.getAvailableRenderers())
    {
        text += "\n[" + renderSystem->getName() + "]\n";
        for (const auto& option : renderSystem->getConfigOptions())
            text += option.first + "=" + option.second.currentValue + "\n";
    }
    return text;
}

bool Save(Ogre::Root& root, const std::string& path)
{
    return WriteFileSafely(path, Text(root));
}

bool Restore(Ogre::Root& root, const std::string& path)
{
    boost::system::error_code error;
    if (!boost::filesystem::exists(path, error))
        return false; // the first start
    std::ifstream file(path, std::ios::binary);
    std::vector<Setting> settings = ReadSettings(file);
    // OGRE applies a file's settings sorted by section and name; a render system may tie one option to
    // another, so the order stays OGRE's.
    std::stable_sort(settings.begin(), settings.end(),
                     [](const Setting& a, const Setting& b)
                     { return std::tie(a.section, a.name) < std::tie(b.section, b.name); });
    for (const Setting& setting : settings)
    {
        // The file's first section, without a name, is no render system's.
        if (Ogre::RenderSystem* renderSystem = root.getRenderSystemByName(setting.section))
            Apply(*renderSystem, setting, path);
    }
    const auto named = std::find_if(settings.begin(), settings.end(),
                                    [](const Setting& setting)
                                    { return setting.section.empty() && setting.name == "Render System"; });
    Ogre::RenderSystem* active = named == settings.end() ? nullptr : root.getRenderSystemByName(named->value);
    const std::string problem = active ? active->validateConfigOptions()
                                       : "it is empty, damaged or names no render system of this program";
    if (!problem.empty())
    {
        LOG_ERROR("The render settings in %s cannot be used (%s); the defaults are taken and saved.",
                  path.c_str(), problem.c_str());
        return false;
    }
    root.setRenderSystem(active);
    return true;
}
} // namespace OgreConfigFile
