/*
 * Assembles a character whose puppet has two submeshes, two slave objects and a control. Part
 * makes each mesh on first use and returns its name, so later bodies share the meshes and
 * skeletons already held by OGRE's managers.
 */
#include "support/TestBody.h"

#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_PuppetControl.h"
#include "support/TestMeshes.h"

#include <OgreMeshManager.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>

namespace
{
// The part's mesh, made once for the OGRE that runs.
std::string Part(const std::string& name, bool rigged)
{
    // A second mesh of the same name in this group would make OGRE throw.
    if (!Ogre::MeshManager::getSingleton().resourceExists(name, Ogre::RGN_DEFAULT))
    {
        if (rigged)
        {
            MakeTestTriangle(name, {{"root", -1, Ogre::Vector3::ZERO}, {"hand", 0, Ogre::Vector3(0, 2, 0)}});
            // MakeTestTriangle names the skeleton after the mesh with "_rig" added. The clip joins
            // it before the puppet is given the mesh's name.
            Ogre::SkeletonManager::getSingleton().getByName(name + "_rig")->createAnimation("idle", 1.0f);
        }
        else
            MakeTestTriangle(name);
    }
    return name;
}
} // namespace

std::unique_ptr<cl_Character> MakeTestBody(Ogre::SceneManager& sceneManager, const std::string& name)
{
    auto body = std::make_unique<cl_Character>(sceneManager, name);
    cl_ControlledPuppet& puppet = *body->GetPuppet();
    puppet.AddSubMesh(Part("body_frame", true), "frame");
    puppet.AddSubMesh(Part("body_leaf", false), "leaf");
    puppet.AddSlaveObject("lamp", Part("body_lamp", true), "parent");
    puppet.AddSlaveObject("key", Part("body_key", false), "parent");
    puppet.AddControl("idle", std::make_unique<cl_PuppetControl>());
    return body;
}
