/*
 * Works out how wide a font's space is compared with its "0". The font file is read into memory
 * through OGRE, FreeType opens those bytes, and the two advances are divided. Failures on the way
 * come back as 0, which the public function turns into 1 before it stores the result under the
 * font's name.
 */
#include "gui/FontSpaceAdvance.h"

#include "common/LogCall.h"

#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <Overlay/OgreFont.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <string>

namespace
{
// Advance of the character in the face's own units; 0 when the face has no glyph for it.
long Advance(FT_Face face, FT_ULong character)
{
    const FT_UInt glyph = FT_Get_Char_Index(face, character);
    // Glyph index 0 means the face lacks the character. Unscaled loading needs no size set on the
    // face, and the units cancel out in the ratio.
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0)
        return 0;
    return face->glyph->advance.x;
}

// The share read from the font file's bytes; 0 when it cannot be had.
float ReadShare(const std::string& bytes)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return 0.0f;
    float share = 0.0f;
    FT_Face face = nullptr;
    // FreeType reads from bytes without copying them, so the string has to outlive the face.
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                           static_cast<FT_Long>(bytes.size()), 0, &face) == 0)
    {
        const long space = Advance(face, ' ');
        const long zero = Advance(face, '0');
        // An advance of 250 for the space and 500 for "0" gives 0.5.
        if (space > 0 && zero > 0)
            share = static_cast<float>(space) / static_cast<float>(zero);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return share;
}

std::string ReadSource(const Ogre::Font& font)
{
    try
    {
        return Ogre::ResourceGroupManager::getSingleton()
            .openResource(font.getSource(), font.getGroup())
            ->getAsString();
    }
    catch (const Ogre::Exception&)
    {
        return std::string();
    }
}
} // namespace

float FontSpaceAdvance(const Ogre::Font& font)
{
    static std::map<std::string, float> shares;
    const auto known = shares.find(font.getName());
    if (known != shares.end())
        return known->second;
    float share = font.getType() == Ogre::FT_TRUETYPE ? ReadShare(ReadSource(font)) : 0.0f;
    if (share <= 0.0f)
    {
        LOG_WARNING(
            "The space of font '%s' is as wide as its \"0\": its file '%s' gives no width of its own.",
            font.getName().c_str(), font.getSource().c_str());
        share = 1.0f;
    }
    // The fallback is stored too, so a later call neither reads the file nor warns again.
    shares[font.getName()] = share;
    return share;
}
