/*
 * Fills a texture without extra mipmaps through a locked pixel buffer.
 */
#include "support/MakeTexture.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreTextureManager.h>

void MakeTexture(const std::string& name, const Ogre::ColourValue& colour)
{
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, 4, 4, 0,
        Ogre::PF_BYTE_RGBA);
    Ogre::HardwarePixelBufferSharedPtr buffer = texture->getBuffer();
    // Discarding gives up the old contents, so all 16 pixels have to be written before the unlock.
    Ogre::PixelBox box = buffer->lock(Ogre::Box(0, 0, 4, 4), Ogre::HardwareBuffer::HBL_DISCARD);
    for (size_t y = 0; y < 4; ++y)
        for (size_t x = 0; x < 4; ++x)
            box.setColourAt(colour, x, y, 0);
    buffer->unlock();
}
