#pragma once

#include <OgreQuaternion.h>
#include <OgreVector.h>

class TiXmlElement;

// Orientations read from data. OGRE normalises what a node is given: a quaternion of no length, or one
// whose length is no finite number, turns into NaNs that hide the node and poison the bounds of all that
// hangs below it.

// Whether the quaternion can be a node's orientation: its length finite and above 0.
bool IsOrientation(const Ogre::Quaternion& quaternion);
// The rotation by angle about axis (of any length) into value; false, with value untouched, when the axis
// has no direction or a number is not finite.
bool TurnAbout(const Ogre::Vector3& axis, Ogre::Radian angle, Ogre::Quaternion& value);
// Reads the attribute's text "w x y z", as OGRE writes a quaternion, into value. An absent attribute
// leaves value as it is and gives true; false, with value untouched, when the text holds no four numbers
// or they make no orientation.
bool ReadOrientation(const TiXmlElement& element, const char* attribute, Ogre::Quaternion& value);
