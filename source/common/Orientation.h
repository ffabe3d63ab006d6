#pragma once

#include <OgreQuaternion.h>

// Orientations read from data. OGRE normalises what a node is given: a quaternion of no length, or one
// whose length is no finite number, turns into NaNs that hide the node and poison the bounds of all that
// hangs below it.

// Whether the quaternion can be a node's orientation: its length finite and above 0.
bool IsOrientation(const Ogre::Quaternion& quaternion);
