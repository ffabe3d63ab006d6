/*
 * Two overloads, for a whole entity and for one of its sub-entities, share a template that tests
 * for the material first and sets it only when it exists.
 */
#include "graphics/puppets/ExistingMaterial.h"

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSubEntity.h>

namespace
{
template <class Painted> bool SetIfExists(Painted& painted, const std::string& material)
{
    const std::string& group = Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME;
    // Asked before the setting, so that a false answer leaves the old material in place.
    if (!Ogre::MaterialManager::getSingleton().resourceExists(material, group))
        return false;
    painted.setMaterialName(material, group);
    return true;
}
} // namespace

bool SetExistingMaterial(Ogre::Entity& entity, const std::string& material)
{
    return SetIfExists(entity, material);
}

bool SetExistingMaterial(Ogre::SubEntity& subEntity, const std::string& material)
{
    return SetIfExists(subEntity, material);
}
