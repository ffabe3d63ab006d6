/*
 * Keeps a resource group loading when a texture's file is in no group, by answering OGRE's request
 * for it with a small generated PNG. An object is the resource manager's loading listener from
 * construction to destruction, so it must live across the load. Each request passes through
 * resourceLoading, which builds the picture on first need, keeps its bytes for later textures and
 * warns once per name, citing a material that uses it.
 */
#include "common/cl_TextureStandIn.h"

#include "common/LogCall.h"

#include <OgreDataStream.h>
#include <OgreImage.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTexture.h>
#include <OgreTextureUnitState.h>

#include <cstring>

namespace
{
const Ogre::uint32 STAND_IN_SIZE = 2;

// The comparison is exact, so a name differing only in case does not match. Every frame is checked
// because an animated unit names several textures.
bool NamesTexture(const Ogre::Material& material, const std::string& file)
{
    for (const Ogre::Technique* technique : material.getTechniques())
        for (const Ogre::Pass* pass : technique->getPasses())
            for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
                for (unsigned int frame = 0; frame < unit->getNumFrames(); ++frame)
                    if (unit->getFrameTextureName(frame) == file)
                        return true;
    return false;
}

// "material 'name' in file" of the first material that names the texture file, "" when none does.
std::string MaterialNaming(const std::string& file)
{
    Ogre::ResourceManager::ResourceMapIterator materials =
        Ogre::MaterialManager::getSingleton().getResourceIterator();
    while (materials.hasMoreElements())
    {
        const Ogre::MaterialPtr material = Ogre::static_pointer_cast<Ogre::Material>(materials.getNext());
        if (NamesTexture(*material, file))
            return " by the material '" + material->getName() + "'" +
                   (material->getOrigin().empty() ? "" : " in " + material->getOrigin());
    }
    return "";
}
} // namespace

cl_TextureStandIn::cl_TextureStandIn()
    : m_previous(Ogre::ResourceGroupManager::getSingleton().getLoadingListener())
{
    Ogre::ResourceGroupManager::getSingleton().setLoadingListener(this);
}

cl_TextureStandIn::~cl_TextureStandIn()
{
    // Restoring the saved listener lets such objects nest, provided they end in reverse order of
    // creation.
    Ogre::ResourceGroupManager::getSingleton().setLoadingListener(m_previous);
}

Ogre::DataStreamPtr cl_TextureStandIn::resourceLoading(const Ogre::String& name, const Ogre::String&,
                                                       Ogre::Resource* resource)
{
    // An empty stream leaves OGRE to open the resource its usual way; a null resource fails the
    // cast and ends here too.
    if (!dynamic_cast<Ogre::Texture*>(resource) ||
        Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(name))
        return Ogre::DataStreamPtr();
    const std::vector<unsigned char>& file = StandInFile();
    if (file.empty())
        return Ogre::DataStreamPtr();
    // The insertion succeeds only for a new name, so the walk through all materials runs once per
    // texture.
    if (m_warned.insert(name).second)
        LOG_WARNING("Couldn't find the texture '%s' named%s; a stand-in is drawn in its place.", name.c_str(),
                    MaterialNaming(name).c_str());
    // Each caller gets its own copy, since reading moves a stream's position and closing it frees
    // its buffer.
    auto stream = std::make_shared<Ogre::MemoryDataStream>(name, file.size());
    std::memcpy(stream->getPtr(), file.data(), file.size());
    return stream;
}

const std::vector<unsigned char>& cl_TextureStandIn::StandInFile()
{
    if (m_standInMade)
        return m_standInFile;
    // Set before encoding, so that a failure is logged once and not repeated for every texture.
    m_standInMade = true;
    Ogre::Image picture(Ogre::PF_BYTE_RGBA, STAND_IN_SIZE, STAND_IN_SIZE);
    for (Ogre::uint32 y = 0; y < STAND_IN_SIZE; ++y)
        for (Ogre::uint32 x = 0; x < STAND_IN_SIZE; ++x)
            picture.setColourAt(Ogre::ColourValue(1.0f, 0.0f, 1.0f, 1.0f), x, y, 0);
    try
    {
        const Ogre::DataStreamPtr encoded = picture.encode("png");
        m_standInFile.resize(encoded->size());
        // Trims the buffer to the bytes actually read.
        m_standInFile.resize(encoded->read(m_standInFile.data(), m_standInFile.size()));
    }
    catch (const Ogre::Exception& exception)
    {
        LOG_ERROR("Couldn't make the stand-in for missing textures: %s", exception.getDescription().c_str());
    }
    return m_standInFile;
}
