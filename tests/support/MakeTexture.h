#pragma once

#include <OgreColourValue.h>

#include <string>

// A 4 x 4 texture of one colour made in memory, in the default resource group (needs a render system).
void MakeTexture(const std::string& name, const Ogre::ColourValue& colour);
