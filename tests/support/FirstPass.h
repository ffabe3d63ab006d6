#pragma once

#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

// The pass a material made in code draws with: its first technique's first.
inline Ogre::Pass& FirstPass(const Ogre::MaterialPtr& material)
{
    return *material->getTechnique(0)->getPass(0);
}
