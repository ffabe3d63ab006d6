#pragma once

#include <string>

namespace Ogre
{
class SceneManager;
class SceneNode;
} // namespace Ogre

// A scene node held from one frame to another. A reload of the scene destroys its nodes and makes them
// again under the same names, often at the old addresses: a named node is therefore looked up by its name
// each time, and one that is gone is none. An unnamed node (a scene object's own) is held as it is.
class HeldSceneNode
{
public:
    HeldSceneNode() = default;
    // Holds node (may be null); implicit, so that a node is held by assigning it.
    HeldSceneNode(Ogre::SceneNode* node);

    // The node held now; null for none or when the named node is no longer in its scene manager.
    Ogre::SceneNode* Get() const;

private:
    Ogre::SceneManager* m_sceneManager = nullptr;
    std::string m_name;
    Ogre::SceneNode* m_node = nullptr;
};
