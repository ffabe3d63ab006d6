#include "common/Orientation.h"

#include <cmath>

bool IsOrientation(const Ogre::Quaternion& quaternion)
{
    const float length = quaternion.Norm();
    return length > 0.0f && std::isfinite(length);
}
