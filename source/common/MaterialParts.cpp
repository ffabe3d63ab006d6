/*
 * Looks up passes and texture units with every index checked first; the unit lookup goes through
 * the pass lookup, so a missing technique, pass or unit all come out as null.
 */
#include "common/MaterialParts.h"

#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

Ogre::Pass* PassAt(const Ogre::Material& material, unsigned short pass)
{
    const Ogre::Technique* technique = material.getNumTechniques() > 0 ? material.getTechnique(0) : nullptr;
    return technique && pass < technique->getNumPasses() ? technique->getPass(pass) : nullptr;
}

Ogre::TextureUnitState* TextureUnitAt(const Ogre::Material& material, unsigned short pass,
                                      unsigned short unit)
{
    const Ogre::Pass* found = PassAt(material, pass);
    return found && unit < found->getNumTextureUnitStates() ? found->getTextureUnitState(unit) : nullptr;
}
