/*
 * A scene manager that makes the node of one chosen name in a reusable place, so a node made again
 * under that name can get its old address. The factory lets OGRE create and destroy such managers
 * by type name.
 */
#include "support/RecycledNodes.h"

#include "support/RecycledPlace.h"

#include <OgreSceneNode.h>

namespace
{
// A node made where the last one made so lay once that one is gone.
class RecycledNode : public Ogre::SceneNode, public RecycledPlace<RecycledNode>
{
public:
    using Ogre::SceneNode::SceneNode;
    using RecycledPlace<RecycledNode>::operator new;
    using RecycledPlace<RecycledNode>::operator delete;
};
} // namespace

const Ogre::String RecycledNodes::TYPE_NAME = "RecycledNodes";

Ogre::SceneManager* RecycledNodes::Factory::createInstance(const Ogre::String& instanceName)
{
    return new RecycledNodes(instanceName);
}

void RecycledNodes::Factory::destroyInstance(Ogre::SceneManager* instance)
{
    delete instance;
}

void RecycledNodes::Factory::initMetaData() const
{
    mMetaData.typeName = TYPE_NAME;
    mMetaData.worldGeometrySupported = false;
}

Ogre::SceneNode* RecycledNodes::createSceneNodeImpl(const Ogre::String& name)
{
    // Unnamed nodes and those of other names are made as usual.
    if (name.empty() || name != m_recycled)
        return Ogre::DefaultSceneManager::createSceneNodeImpl(name);
    // The class's own operator new picks the place, and its operator delete frees it when the node
    // is deleted.
    return new RecycledNode(this, name);
}
