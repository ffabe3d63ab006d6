/*
 * Picks an exception's log text by testing at run time for OGRE's type.
 */
#include "common/ExceptionDescription.h"

#include <OgreException.h>

std::string ExceptionDescription(const std::exception& exception)
{
    if (const auto* ogre = dynamic_cast<const Ogre::Exception*>(&exception))
        return ogre->getDescription();
    return exception.what();
}
