// Feeds bytes to OGRE as the player's "ogre.cfg" with the GL render system loaded, as the program restores
// its render settings at start, then saves them and restores them again. A refusal is fine; a crash, a
// hang, or settings that were taken but do not read back after the save are not.
#include "FuzzTargets.h"
#include "common/OgreConfigFile.h"
#include "support/GlRenderSystem.h"
#include "support/TemporaryFolder.h"

#include <OgreLogManager.h>
#include <OgreRoot.h>
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace
{
void Require(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "ogrecfg_fuzz: %s\n", what);
        std::abort();
    }
}

struct World
{
    World()
    {
        logs.createLog("", true, false, true);
        root = std::make_unique<Ogre::Root>("", path, "");
        UseGlRenderSystem(*root);
    }
    // The root's end closes the display, and Mesa's driver goes with it: a leak check at exit, after that,
    // could no longer name the driver's own leaks to their suppression. The check runs while it is loaded.
    ~World()
    {
#if defined(__has_feature) && __has_feature(address_sanitizer)
        __lsan_do_leak_check();
#endif
    }

    TemporaryFolder folder;
    const std::string path = folder.PathOf("ogre.cfg");
    Ogre::LogManager logs;
    std::unique_ptr<Ogre::Root> root;
};
} // namespace

QUILLMERE_FUZZ_TARGET(ogrecfg)
{
    static World world;
    std::ofstream(world.path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!OgreConfigFile::Restore(*world.root, world.path))
        return 0;
    Require(OgreConfigFile::Save(*world.root, world.path), "restored settings could not be saved");
    const std::string saved = OgreConfigFile::Text(*world.root);
    Require(OgreConfigFile::Restore(*world.root, world.path), "saved settings do not read back");
    Require(OgreConfigFile::Text(*world.root) == saved, "a setting changed on its way through the file");
    return 0;
}
