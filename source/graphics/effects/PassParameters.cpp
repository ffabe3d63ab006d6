/*
 * Sets program constants and layer textures on a pass only where the pass has a place for them.
 * The SetProgramConstant overloads all go through SetIfDeclared, and the result tells the caller
 * whether anything was set, so it can count or log what is lacking.
 */
#include "graphics/effects/PassParameters.h"

#include <OgreGpuProgramParams.h>
#include <OgrePass.h>
#include <OgreTextureUnitState.h>

namespace
{
template <class Value>
bool SetIfDeclared(Ogre::Pass& pass, Ogre::GpuProgramType type, const std::string& name, const Value& value)
{
    // Has to come first, because OGRE throws when asked for the parameters of a program the pass
    // does not have.
    if (!pass.hasGpuProgram(type))
        return false;
    const Ogre::GpuProgramParametersSharedPtr& parameters = pass.getGpuProgramParameters(type);
    // The false asks for null instead of an exception when the name is unknown.
    if (!parameters || !parameters->_findNamedConstantDefinition(name, false))
        return false;
    parameters->setNamedConstant(name, value);
    return true;
}
} // namespace

bool SetProgramConstant(Ogre::Pass& pass, Ogre::GpuProgramType type, const std::string& name, float value)
{
    return SetIfDeclared(pass, type, name, value);
}

bool SetProgramConstant(Ogre::Pass& pass, Ogre::GpuProgramType type, const std::string& name,
                        const Ogre::Vector3& value)
{
    return SetIfDeclared(pass, type, name, value);
}

bool SetProgramConstant(Ogre::Pass& pass, Ogre::GpuProgramType type, const std::string& name,
                        const Ogre::Vector4& value)
{
    return SetIfDeclared(pass, type, name, value);
}

bool SetProgramConstant(Ogre::Pass& pass, Ogre::GpuProgramType type, const std::string& name,
                        const Ogre::Matrix4& value)
{
    return SetIfDeclared(pass, type, name, value);
}

bool SetLayerTexture(Ogre::Pass& pass, unsigned short layer, const std::string& texture)
{
    // With two layers, 0 and 1 pass and 2 is refused.
    if (layer >= pass.getNumTextureUnitStates())
        return false;
    pass.getTextureUnitState(layer)->setTextureName(texture, Ogre::TEX_TYPE_2D);
    return true;
}

bool SetLayerTexture(Ogre::Pass& pass, unsigned short layer, const Ogre::TexturePtr& texture)
{
    if (layer >= pass.getNumTextureUnitStates())
        return false;
    // Hands over the texture object itself, so no lookup by name and resource group is involved.
    pass.getTextureUnitState(layer)->setTexture(texture);
    return true;
}
