#pragma once

#include <OgreResourceGroupManager.h>

#include <set>
#include <string>
#include <vector>

// While it lives, a texture that no resource location holds is loaded from a small magenta picture in its
// place, with one warning per file naming it and the material script that asks for it. Without it OGRE
// throws for the missing file and the whole resource group being loaded fails with it. Every other
// resource, and a texture some group holds, loads as before. Takes OGRE's loading listener for its
// lifetime and gives back the one set before; needs OGRE's resource system to exist while it lives.
class cl_TextureStandIn : public Ogre::ResourceLoadingListener
{
public:
    cl_TextureStandIn();
    ~cl_TextureStandIn() override;
    cl_TextureStandIn(const cl_TextureStandIn&) = delete;
    cl_TextureStandIn& operator=(const cl_TextureStandIn&) = delete;

    // The stand-in for a missing texture file; null (OGRE goes on as without listener) for anything else,
    // or when no image codec can make the stand-in.
    Ogre::DataStreamPtr resourceLoading(const Ogre::String& name, const Ogre::String& group,
                                        Ogre::Resource* resource) override;

private:
    // The stand-in encoded as a PNG file; made on first need, empty when no codec could encode it.
    const std::vector<unsigned char>& StandInFile();

    Ogre::ResourceLoadingListener* const m_previous;
    std::vector<unsigned char> m_standInFile;
    bool m_standInMade = false;
    std::set<std::string> m_warned;
};
