#include "graphics/backdrop/cl_PatchMaterials.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

namespace
{
// No patch's material is named so: patch materials are named after their texture less its extension.
const char* const TEMPLATE_PREFIX = "PatchTemplate/";
} // namespace

cl_PatchMaterials::~cl_PatchMaterials()
{
    Clear();
}

Ogre::MaterialPtr cl_PatchMaterials::Copy(const std::string& textureName, const std::string& name)
{
    if (const Ogre::MaterialPtr found = Template(textureName))
        return found->clone(name);
    return Build(name, textureName);
}

Ogre::MaterialPtr cl_PatchMaterials::Reuse(const std::string& textureName)
{
    const auto found = m_givenBack.find(textureName);
    if (found == m_givenBack.end())
        return Ogre::MaterialPtr();
    const Ogre::MaterialPtr model = Template(textureName);
    if (!model)
    {
        // Their texture is gone; a patch of it makes its own material and reports why it fails.
        for (const Ogre::MaterialPtr& material : found->second)
            Remove(material);
        m_givenBack.erase(found);
        return Ogre::MaterialPtr();
    }
    Ogre::MaterialPtr material = found->second.front();
    found->second.pop_front();
    if (found->second.empty())
        m_givenBack.erase(found);
    // Only the pass is made like the template's again: all a patch changes of its material (blending,
    // depth, colours, texture units) is the pass's, and copying the whole material would make its
    // technique and pass anew. Both have the one technique and pass of Build.
    *material->getTechnique(0)->getPass(0) = *model->getTechnique(0)->getPass(0);
    return material;
}

void cl_PatchMaterials::GiveBack(const std::string& textureName, const Ogre::MaterialPtr& material)
{
    if (material->isLoaded() && m_templates.count(textureName))
        m_givenBack[textureName].push_back(material);
    else
        Remove(material);
}

void cl_PatchMaterials::Clear()
{
    for (const auto& entry : m_templates)
        Remove(entry.second);
    m_templates.clear();
    for (const auto& entry : m_givenBack)
    {
        for (const Ogre::MaterialPtr& material : entry.second)
            Remove(material);
    }
    m_givenBack.clear();
}

Ogre::MaterialPtr cl_PatchMaterials::Build(const std::string& name, const std::string& textureName)
{
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(name, "General");
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(false);
    // Sorted with the blended ones by the panes' order (cl_TexturePane), opaque or not.
    pass->setTransparentSortingForced(true);
    material->setLightingEnabled(false);
    material->setReceiveShadows(false);
    material->setFog(true, Ogre::FOG_NONE, Ogre::ColourValue::White, 0.001f, 0.0f, 1.0f);
    Ogre::TextureUnitState* unit = pass->createTextureUnitState();
    unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
    unit->setTextureName(textureName, Ogre::TEX_TYPE_2D);
    return material;
}

Ogre::MaterialPtr cl_PatchMaterials::Template(const std::string& textureName)
{
    const auto found = m_templates.find(textureName);
    if (found != m_templates.end())
    {
        if (IsCurrent(found->second))
            return found->second;
        Remove(found->second);
        m_templates.erase(found);
    }
    const std::string name = TEMPLATE_PREFIX + textureName;
    if (Ogre::MaterialManager::getSingleton().resourceExists(name, "General"))
        return Ogre::MaterialPtr();
    Ogre::MaterialPtr made = Build(name, textureName);
    try
    {
        made->load();
    }
    catch (const Ogre::Exception&)
    {
        // Not kept: the patch builds and loads its own material and logs why it fails.
        Remove(made);
        return Ogre::MaterialPtr();
    }
    if (!IsCurrent(made))
    {
        Remove(made);
        return Ogre::MaterialPtr();
    }
    m_templates[textureName] = made;
    return made;
}

bool cl_PatchMaterials::IsCurrent(const Ogre::MaterialPtr& material)
{
    const Ogre::Technique* technique = material->getTechnique(0);
    const Ogre::Pass* pass = technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
    const Ogre::TextureUnitState* unit =
        pass && pass->getNumTextureUnitStates() > 0 ? pass->getTextureUnitState(0) : nullptr;
    if (!material->isLoaded() || !unit || unit->getNumFrames() == 0)
        return false;
    const Ogre::TexturePtr& texture = unit->_getTexturePtr();
    return texture && texture->isLoaded() &&
           Ogre::TextureManager::getSingleton().getByName(texture->getName(), texture->getGroup()) == texture;
}

void cl_PatchMaterials::Remove(const Ogre::MaterialPtr& material)
{
    if (Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr())
        materials->remove(material);
}
