// Feeds bytes to OGRE's font manager as a ".fontdef" of the game's data, with the game's guards over OGRE's
// script parser and compiler, as the interface's resource group parses it at start. A refusal (an OGRE
// exception, which the start logs, or a guard's log line) is fine; a crash or a hang is not.
#include "FuzzTargets.h"
#include "common/ScriptImportGuard.h"
#include "common/ScriptVariableGuard.h"
#include "support/HeadlessOverlays.h"

#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <Overlay/OgreFontManager.h>

#include <cstdint>
#include <string>

namespace
{
struct World
{
    HeadlessOverlays overlays;
    ScriptVariableGuard guard;
};
} // namespace

QUILLMERE_FUZZ_TARGET(fontdef)
{
    static World world;
    std::string text(reinterpret_cast<const char*>(data), size);
    // The resource group skips a script its import guard refuses.
    if (!ScriptImportGuard::Admits("fuzz.fontdef", text))
        return 0;
    Ogre::DataStreamPtr stream(
        new Ogre::MemoryDataStream("fuzz.fontdef", text.data(), text.size(), false, true));
    Ogre::FontManager& fonts = Ogre::FontManager::getSingleton();
    try
    {
        fonts.parseScript(stream, Ogre::RGN_DEFAULT);
    }
    catch (const Ogre::Exception&)
    {
    }
    // Each input starts without the fonts of the one before.
    fonts.removeAll();
    return 0;
}
