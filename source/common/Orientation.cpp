/*
 * Checks rotations before handing them out: the caller's value is written only after every check
 * has passed.
 */
#include "common/Orientation.h"

#include <OgreStringConverter.h>
#include <tinyxml.h>

#include <cmath>

bool IsOrientation(const Ogre::Quaternion& quaternion)
{
    const float length = quaternion.Norm();
    // A NaN length fails the comparison with 0; an infinite one passes it and is caught by
    // isfinite.
    return length > 0.0f && std::isfinite(length);
}

bool TurnAbout(const Ogre::Vector3& axis, Ogre::Radian angle, Ogre::Quaternion& value)
{
    // The squared length can overflow to infinity, so an axis with huge but finite components is
    // refused too.
    if (!std::isfinite(angle.valueRadians()) || !std::isfinite(axis.squaredLength()) || axis.isZeroLength())
        return false;
    value = Ogre::Quaternion(angle, axis.normalisedCopy());
    return true;
}

bool ReadOrientation(const TiXmlElement& element, const char* attribute, Ogre::Quaternion& value)
{
    const char* text = element.Attribute(attribute);
    if (!text)
        return true;
    Ogre::Quaternion read;
    // Parsed into a local, so "0 0 0 0", four valid numbers without a length, is refused with
    // value unchanged.
    if (!Ogre::StringConverter::parse(text, read) || !IsOrientation(read))
        return false;
    value = read;
    return true;
}
