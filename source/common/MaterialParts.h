#pragma once

namespace Ogre
{
class Material;
class Pass;
class TextureUnitState;
} // namespace Ogre

// Parts of a material's first technique by index, asked for before they are taken: OGRE reads past its lists
// for an index out of range, and a material script may give a material fewer techniques, passes or texture
// units than the code that uses it expects.

// The pass at that index of the first technique; null when there is none.
Ogre::Pass* PassAt(const Ogre::Material& material, unsigned short pass);
// The texture unit at that index of that pass of the first technique; null when there is none.
Ogre::TextureUnitState* TextureUnitAt(const Ogre::Material& material, unsigned short pass,
                                      unsigned short unit);
