#include "platform/UserFolders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

namespace platform
{
namespace
{
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string XdgDocumentsFolder(const std::string& home)
{
    std::string configHome = Environment("XDG_CONFIG_HOME");
    // The XDG convention ignores a relative one: it would be read from whatever folder the game started in.
    if (configHome.empty() || configHome[0] != '/')
        configHome = home + "/.config";
    std::ifstream file(configHome + "/user-dirs.dirs");
    return DocumentsFolderIn(file, home);
}
} // namespace

std::string DocumentsFolderIn(std::istream& userDirs, const std::string& home)
{
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(userDirs, line))
    {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        // A documents folder equal to the home folder means "not set" in the XDG convention.
        if (value.empty() || value[0] != '/' || value == home || value == home + "/")
            return "";
        return value;
    }
    return "";
}

std::string HomeFolder()
{
    const std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    // A program started without HOME (by a service or "env -i") still belongs to a user with a home.
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

std::string DocumentsFolder()
{
    const std::string home = HomeFolder();
    if (home.empty())
        return "";
    std::string folder = XdgDocumentsFolder(home);
    if (folder.empty())
        folder = home + "/Documents";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    boost::system::error_code error;
    boost::filesystem::create_directories(folder, error);
    return folder;
}

std::string CurrentDirectory()
{
    char buffer[4096];
    // A folder removed under the program, or one whose name the user may not read: "." still reaches what
    // it holds, where "" would become the root folder once standardised.
    if (!getcwd(buffer, sizeof(buffer)))
        return ".";
    return buffer;
}
} // namespace platform
