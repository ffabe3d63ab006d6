/*
 * Passes font scripts straight to OGRE's font manager while the guard is alive and checks whether
 * the font comes into being. Scripts with variables in font definitions, with variables set from
 * variables or with blocks nested too deep must be kept out and named in the log with the reason.
 * Plain fonts and moderately nested ones must pass without an error.
 */
#include "common/ScriptVariableGuard.h"

#include "common/cl_Logger.h"
#include "support/HeadlessOverlays.h"
#include "support/LogCapture.h"

#include <OgreDataStream.h>
#include <OgreResourceGroupManager.h>
#include <Overlay/OgreFontManager.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace
{
// "font <name>" with a block nested that many levels deep inside.
std::string DeepFont(const std::string& name, int levels)
{
    std::string text = "font " + name + "\n{\n";
    for (int level = 0; level < levels; ++level)
        text += "a {\n";
    for (int level = 0; level < levels; ++level)
        text += "}\n";
    return text + "}\n";
}

TEST(ScriptVariableGuard, KeepsScriptsThatWouldCrashOgreFromItAndNamesThem)
{
    HeadlessOverlays overlays;
    LogCapture log;
    ScriptVariableGuard guard;
    const std::string plain = "font Plain\n{\n type truetype\n source DejaVuSans.ttf\n size 16\n}\n";
    const struct
    {
        const char* name;
        std::string text;
        // Has to differ between the rows: the font manager keeps the fonts of earlier rows, and a
        // repeated name would be found even if its own script was refused.
        const char* font;
        const char* logged; // "" when the script is used
        // A zip archive hands out "A.FONTDEF" for "*.fontdef": the font manager reads it all the same.
        const char* extension = ".fontdef";
    } cases[] = {
        {"a plain font", plain, "Plain", ""},
        {"a font with a variable", "set $s 16\nfont Sized\n{\n type truetype\n size $s\n}\n", "Sized",
         "The script sized.fontdef is not used: font definitions take no variables (line 1)"},
        {"two variables naming each other", "font Loop\n{\n set $x \"$y\"\n set $y \"$x\"\n size $x\n}\n",
         "Loop", "The script loop.fontdef is not used: a variable takes its value from a variable (line 3)"},
        {"a variable naming itself", "set $x \"$x 1\"\nfont Self\n{\n size $x\n}\n", "Self",
         "The script self.fontdef is not used: a variable takes its value from a variable (line 1)"},
        {"blocks nested without end", DeepFont("Deep", 5000), "Deep",
         "The script deep.fontdef is not used: its blocks nest too deep"},
        {"blocks nested as a person writes them", DeepFont("Nested", 10), "Nested", ""},
        {"a variable in a font file named in capitals",
         "set $s 16\nfont Capital\n{\n type truetype\n size $s\n}\n", "Capital",
         "The script capital.FONTDEF is not used: font definitions take no variables (line 1)", ".FONTDEF"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.Clear();
        std::string file = c.font;
        // The file is named after the font in lower case, so Sized becomes sized.fontdef, the name
        // the expected message holds. The cast is needed because tolower is undefined for negative
        // char values.
        for (char& letter : file)
            letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
        file += c.extension;
        // The stream reads the row's text in place: the last two arguments tell it not to free the
        // memory and to be read-only, which makes the const_cast harmless.
        Ogre::DataStreamPtr stream(
            new Ogre::MemoryDataStream(file, const_cast<char*>(c.text.data()), c.text.size(), false, true));
        Ogre::FontManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);
        const bool used = *c.logged == '\0';
        EXPECT_EQ(Ogre::FontManager::getSingleton().getByName(c.font, Ogre::RGN_DEFAULT) != nullptr, used);
        if (used)
            EXPECT_EQ(log.Count(cl_Logger::LEVEL_ERROR), 0u);
        else
            EXPECT_TRUE(log.Contains(c.logged, cl_Logger::LEVEL_ERROR));
    }
}
} // namespace
