/*
 * Finds nodes in the camera's current scene by name; an object id is first turned into the
 * location name the scene's asset holds for it.
 */
#include "assets/sequences/SceneNodeLookup.h"

#include "assets/cl_SceneAsset.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/scene/cl_Scene.h"

#include <OgreSceneManager.h>

Ogre::SceneNode* FindSceneNode(const std::string& name)
{
    const cl_Scene* scene = cl_Camera::CurrentScene();
    Ogre::SceneManager* sceneManager = scene ? scene->GetSceneManager() : nullptr;
    // Ogre's getSceneNode throws for an unknown name, so existence is tested first to give null
    // instead.
    if (!sceneManager || name.empty() || !sceneManager->hasSceneNode(name))
        return nullptr;
    return sceneManager->getSceneNode(name);
}

Ogre::SceneNode* FindSceneLocationNode(const std::string& objectId)
{
    const cl_Scene* scene = cl_Camera::CurrentScene();
    const cl_SceneAsset* asset = scene ? scene->GetAsset() : nullptr;
    return asset ? FindSceneNode(asset->FindObjectLocation(objectId)) : nullptr;
}
