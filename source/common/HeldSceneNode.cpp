/*
 * Saves a named node's scene manager and name for later lookups, which need that manager still
 * alive.
 */
#include "common/HeldSceneNode.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

HeldSceneNode::HeldSceneNode(Ogre::SceneNode* node)
    : m_sceneManager(node ? node->getCreator() : nullptr), m_name(node ? node->getName() : std::string()),
      m_node(node)
{
}

Ogre::SceneNode* HeldSceneNode::Get() const
{
    // Also catches a null node, whose m_sceneManager is null.
    if (m_name.empty())
        return m_node;
    // OGRE throws for a name it does not know.
    return m_sceneManager->hasSceneNode(m_name) ? m_sceneManager->getSceneNode(m_name) : nullptr;
}
