/*
 * Attaches a scene's click object to the node that places it, building both names from one: "red"
 * pairs "co_red" with "co_positions_red".
 */
#include "minigames/ColourPot.h"

#include "common/LogCall.h"
#include "graphics/scene/cl_Scene.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>

void AttachColourPot(const cl_Scene& scene, const std::string& name)
{
    Ogre::Entity* object = scene.FindClickObject("co_" + name);
    if (!object)
    {
        LOG_WARNING("The scene '%s' has no click object 'co_%s'", scene.GetId().c_str(), name.c_str());
        return;
    }
    // OGRE throws when an attached object is attached again; this check makes repeated calls
    // harmless.
    if (object->getParentSceneNode())
        return;
    Ogre::SceneNode* node = scene.GetSceneNode("co_positions_" + name);
    if (!node)
    {
        LOG_WARNING("The scene '%s' has no node 'co_positions_%s' for its click object",
                    scene.GetId().c_str(), name.c_str());
        return;
    }
    node->attachObject(object);
}
