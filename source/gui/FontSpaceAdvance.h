#pragma once

namespace Ogre
{
class Font;
}

// OGRE renders no glyph for the space and text areas then take the width of "0" for it, twice a
// proportional font's own space. This reads the font's file for the advance of the space over that of
// "0": the share of the "0" glyph's width a space takes. Read once per font; 1 (OGRE's choice) for a font
// that is no TrueType file that can be read, logged once.
float FontSpaceAdvance(const Ogre::Font& font);
