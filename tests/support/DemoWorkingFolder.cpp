/*
 * Lets a test run inside a throwaway copy of a demo game. The constructor copies the folder and
 * notes the current one before switching; the destructor body switches back before the members and
 * the base class are destroyed.
 */
#include "support/DemoWorkingFolder.h"

#include <tinyxml.h>

#include <filesystem>

DemoWorkingFolder::DemoWorkingFolder(const std::string& demoFolder)
{
    namespace fs = std::filesystem;
    fs::copy(demoFolder, Path().string(), fs::copy_options::recursive);
    m_previousFolder = fs::current_path().string();
    fs::current_path(Path().string());
}

DemoWorkingFolder::~DemoWorkingFolder()
{
    // With an error code a failing switch is ignored; the throwing overload must not be used in a
    // destructor.
    std::error_code ignored;
    std::filesystem::current_path(m_previousFolder, ignored);
}

std::string DemoWorkingFolder::UserFile(const std::string& name) const
{
    return m_home.PathOf("Documents/Quillmere/" + name);
}

void DemoWorkingFolder::LeaveOutSplashScreens() const
{
    const std::string file = PathOf("data/screensaver/minigames.tdf");
    TiXmlDocument document;
    if (!document.LoadFile(file.c_str()) || !document.RootElement())
        return;
    TiXmlElement* root = document.RootElement();
    for (TiXmlElement* minigame = root->FirstChildElement("minigame"); minigame;)
    {
        // RemoveChild deletes the element, so its successor has to be fetched first.
        TiXmlElement* next = minigame->NextSiblingElement("minigame");
        const std::string name = minigame->Attribute("name") ? minigame->Attribute("name") : "";
        if (name == "startsplash" || name == "endsplash")
            root->RemoveChild(minigame);
        minigame = next;
    }
    document.SaveFile(file.c_str());
}
