#pragma once

#include <OgreSceneManagerEnumerator.h>

#include <string>

// OGRE's default scene manager, except that a node of the name a test chose is made where the last one of
// that name lay once that one is gone, as the program's allocator often places a node a reload makes anew:
// the one address that tells nothing about which node it is. While one lives, another is made elsewhere.
class RecycledNodes : public Ogre::DefaultSceneManager
{
public:
    // Makes scene managers of this type for a root it is added to.
    class Factory : public Ogre::SceneManagerFactory
    {
    public:
        Ogre::SceneManager* createInstance(const Ogre::String& instanceName) override;
        void destroyInstance(Ogre::SceneManager* instance) override;

    protected:
        void initMetaData() const override;
    };

    static const Ogre::String TYPE_NAME;

    explicit RecycledNodes(const Ogre::String& instanceName) : Ogre::DefaultSceneManager(instanceName) {}

    const Ogre::String& getTypeName() const override { return TYPE_NAME; }
    // Nodes of that name made from now on are recycled; "" for none.
    void Recycle(const std::string& name) { m_recycled = name; }

protected:
    Ogre::SceneNode* createSceneNodeImpl(const Ogre::String& name) override;

private:
    std::string m_recycled;
};
