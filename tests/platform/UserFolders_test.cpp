#include "platform/UserFolders.h"

#include "support/TemporaryFolder.h"
#include "support/TemporaryHome.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace
{
namespace fs = boost::filesystem;

// Each test runs with HOME in a fresh temporary folder.
class DocumentsFolder : public testing::Test
{
protected:
    void WriteUserDirs(const std::string& line)
    {
        m_home.WriteFile(".config/user-dirs.dirs", "# written by xdg-user-dirs-update\n" + line + "\n");
    }

    TemporaryHome m_home;
};

TEST_F(DocumentsFolder, FollowsXdgOrFallsBackAndIsCreated)
{
    struct Case
    {
        const char* userDirsLine; // nullptr: no user-dirs.dirs
        const char* expectedBelowHome;
    } cases[] = {
        {nullptr, "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "/Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"", "/Documents"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"", "/Documents"},
    };
    for (const Case& c : cases)
    {
        fs::remove_all(m_home.PathOf(".config"));
        if (c.userDirsLine)
            WriteUserDirs(c.userDirsLine);
        const std::string folder = platform::DocumentsFolder();
        EXPECT_EQ(folder, m_home.Path().string() + c.expectedBelowHome)
            << (c.userDirsLine ? c.userDirsLine : "none");
        EXPECT_TRUE(fs::is_directory(folder));
    }
}

// Started without HOME (by a service, or "env -i"), the game must not take "/" for the home and keep its
// files in "/Quillmere/": the account's home folder stands in.
TEST_F(DocumentsFolder, WithoutHomeTheAccountsHomeIsTaken)
{
    const passwd* user = getpwuid(getuid());
    ASSERT_TRUE(user && user->pw_dir);
    // Keeps the test's documents folder out of the real home.
    const std::string documents = m_home.PathOf("elsewhere/Documents");
    m_home.WriteFile("xdg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + documents + "\"\n");
    setenv("XDG_CONFIG_HOME", m_home.PathOf("xdg").c_str(), 1);
    for (const char* home : {static_cast<const char*>(nullptr), ""})
    {
        if (home)
            setenv("HOME", home, 1);
        else
            unsetenv("HOME");
        EXPECT_EQ(platform::HomeFolder(), user->pw_dir) << (home ? "empty" : "unset");
        EXPECT_EQ(platform::DocumentsFolder(), documents) << (home ? "empty" : "unset");
    }
    unsetenv("XDG_CONFIG_HOME");
}

// The XDG convention ignores a relative XDG_CONFIG_HOME; read from the working folder, it let the folder the
// game was started in choose where the player's files go.
TEST_F(DocumentsFolder, ARelativeXdgConfigHomeIsIgnored)
{
    m_home.WriteFile("relative/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Elsewhere\"\n");
    const fs::path before = fs::current_path();
    fs::current_path(m_home.Path());
    setenv("XDG_CONFIG_HOME", "relative", 1);
    const std::string folder = platform::DocumentsFolder();
    unsetenv("XDG_CONFIG_HOME");
    fs::current_path(before);
    EXPECT_EQ(folder, m_home.Path().string() + "/Documents");
}

TEST(CurrentDirectory, IsTheWorkingFolder)
{
    EXPECT_EQ(fs::path(platform::CurrentDirectory()), fs::current_path());
}

// A game started in a folder that was removed meanwhile: "" would be standardised to "/", and the game would
// look for its files at the root and name "/" to the player.
TEST(CurrentDirectory, IsTheDotWhenTheFolderWasRemoved)
{
    const fs::path before = fs::current_path();
    TemporaryFolder folder;
    fs::create_directory(folder.PathOf("gone"));
    fs::current_path(folder.PathOf("gone"));
    fs::remove(folder.PathOf("gone"));
    const std::string current = platform::CurrentDirectory();
    fs::current_path(before);
    EXPECT_EQ(current, ".");
}
} // namespace
