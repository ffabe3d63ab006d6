#pragma once

#include <string>

namespace Ogre
{
class Entity;
class SubEntity;
} // namespace Ogre

// Sets the material, looked up in OGRE's autodetect resource group as puppet data names materials, and
// answers true. A material that no resource group holds changes nothing and answers false, for the caller to
// name it with its place: OGRE would silently paint the entity in its plain white default instead.
bool SetExistingMaterial(Ogre::Entity& entity, const std::string& material);
bool SetExistingMaterial(Ogre::SubEntity& subEntity, const std::string& material);
