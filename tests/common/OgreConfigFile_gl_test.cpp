#include "common/OgreConfigFile.h"

#include "support/GlRenderSystem.h"
#include "support/LoadedLibraries.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

#include <OgreLogManager.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>
#include <gtest/gtest.h>

namespace
{
std::string Option(Ogre::Root& root, const std::string& name)
{
    return root.getRenderSystem()->getConfigOptions().at(name).currentValue;
}

// A file that an older or newer OGRE wrote names an option this render system lacks, or a hand edit gives
// one a value the render system does not list (OGRE takes any without a word): that line alone is left
// out, by its line, and the player's other settings before and after it still hold. The video mode is
// matched by its size later, when the window is made.
TEST(OgreConfigFileWithRenderSystem, AnUnknownOptionOrAnUnlistedValueIsLeftOutByItsLineAndTheOthersHold)
{
    TemporaryFolder folder;
    const std::string path = folder.PathOf("ogre.cfg");
    Ogre::LogManager logManager;
    logManager.createLog("", true, false, true);
    Ogre::Root root("", path, "");
    UseGlRenderSystem(root);
    KeepLoadedLibraries();
    folder.WriteFile("ogre.cfg", "Render System=OpenGL Rendering Subsystem\n"
                                 "\n"
                                 "[OpenGL Rendering Subsystem]\n"
                                 "Colour Depth=32\n"
                                 "FSAA=4\n"
                                 "VSync=No\n"
                                 "Video Mode=1024 x 768\n"
                                 "Zoom=2\n"
                                 "VSync=Maybe\n"
                                 "FSAA=banana\n");
    LogCapture log;

    EXPECT_TRUE(OgreConfigFile::Restore(root, path));
    EXPECT_EQ(Option(root, "FSAA"), "4");
    EXPECT_EQ(Option(root, "VSync"), "No");
    EXPECT_EQ(Option(root, "Video Mode"), "1024 x 768");
    EXPECT_TRUE(log.Contains(path + ", line 4 (\"Colour Depth=32\")", cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(log.Contains(path + ", line 8 (\"Zoom=2\")", cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(log.Contains(path + ", line 9 (\"VSync=Maybe\")", cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(log.Contains(path + ", line 10 (\"FSAA=banana\")", cl_Logger::LEVEL_ERROR));
    EXPECT_FALSE(log.Contains("cannot be used"));
}
} // namespace
