/*
 * Finds the resource group of a mesh or skeleton file, loads the file from there, and gives meshes
 * the pose key frames that puppets blend through. Both loaders go through one template, which
 * turns a file not found or an exception into a logged null pointer. The meshes are shared
 * resources, so an animation made here is seen by every entity of the mesh, and a second
 * preparation of the same mesh finds the first one's work.
 */
#include "graphics/puppets/PuppetMeshes.h"

#include "common/ExceptionDescription.h"
#include "common/LogCall.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreException.h>
#include <OgreKeyFrame.h>
#include <OgreMeshManager.h>
#include <OgrePose.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeletonManager.h>

const char* const POSES_ANIMATION = "puppet_poses";

std::string FindResourceGroup(Ogre::ResourceManager& manager, const std::string& name)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // Resources made already come first: one built in code has no file, so the search through the
    // groups' locations below would miss it.
    for (const std::string& group : groups.getResourceGroups())
    {
        if (manager.getResourceByName(name, group))
            return group;
    }
    // An empty name is not looked up as a file; the empty string returned below is how
    // LoadFromItsGroup learns that there is no group.
    if (!name.empty() && groups.resourceExistsInAnyGroup(name))
        return groups.findGroupContainingResource(name);
    return std::string();
}

namespace
{
// The resource of that file from the group that holds it, got by load(group); null, logged naming the kind
// of file and the file, when no group has it or it cannot be read.
template <class Pointer, class Load>
Pointer LoadFromItsGroup(Ogre::ResourceManager& manager, const char* kind, const std::string& file,
                         const Load& load)
{
    const std::string group = FindResourceGroup(manager, file);
    if (group.empty())
    {
        LOG_ERROR("The %s file '%s' was not found.", kind, file.c_str());
        return Pointer();
    }
    try
    {
        // OGRE reports a file it cannot read or parse by throwing; the catch below turns that into
        // the null pointer callers test for.
        return load(group);
    }
    catch (const std::exception& exception)
    {
        LOG_ERROR("The %s file '%s' could not be loaded: %s", kind, file.c_str(),
                  ExceptionDescription(exception).c_str());
    }
    return Pointer();
}
} // namespace

Ogre::MeshPtr LoadPuppetMesh(const std::string& meshFile)
{
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    return LoadFromItsGroup<Ogre::MeshPtr>(
        meshes, "mesh", meshFile,
        [&](const std::string& group)
        {
            return meshes.load(meshFile, group, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                               Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
        });
}

Ogre::SkeletonPtr LoadPuppetSkeleton(const std::string& skeletonFile)
{
    Ogre::SkeletonManager& skeletons = Ogre::SkeletonManager::getSingleton();
    return LoadFromItsGroup<Ogre::SkeletonPtr>(
        skeletons, "skeleton", skeletonFile,
        [&](const std::string& group)
        { return Ogre::static_pointer_cast<Ogre::Skeleton>(skeletons.load(skeletonFile, group)); });
}

namespace
{
// Whether the poses animation has a key frame for the pose's target.
bool HasPoseKeyFrame(const Ogre::Animation& animation, const Ogre::Pose& pose)
{
    // Asked first because the track is dereferenced below. A track of another kind than VAT_POSE
    // has no pose key frames.
    if (!animation.hasVertexTrack(pose.getTarget()))
        return false;
    const Ogre::VertexAnimationTrack* track = animation.getVertexTrack(pose.getTarget());
    return track->getAnimationType() == Ogre::VAT_POSE && track->getNumKeyFrames() > 0;
}
} // namespace

Ogre::MeshPtr AutoAddMeshPoses(const std::string& meshFile)
{
    Ogre::MeshPtr mesh = LoadPuppetMesh(meshFile);
    if (!mesh)
        return mesh;
    const Ogre::PoseList& poses = mesh->getPoseList();
    // OGRE 1.12 renders a mesh whose vertex animation has no track through vertex data it never made, and
    // crashes: a mesh without poses gets no poses animation.
    if (poses.empty())
        return mesh;
    if (mesh->hasAnimation(POSES_ANIMATION))
    {
        // The animation may come from an earlier puppet or from the mesh file itself, so each pose
        // is checked for a key frame; the mesh is returned either way.
        const Ogre::Animation& animation = *mesh->getAnimation(POSES_ANIMATION);
        for (const Ogre::Pose* pose : poses)
        {
            if (!HasPoseKeyFrame(animation, *pose))
                LOG_WARNING("Reusing the puppet_pose animation failed!");
        }
        return mesh;
    }
    // Length 0 with a single key frame at time 0: the animation does not play, it is a place where
    // influences are changed.
    Ogre::Animation* animation = mesh->createAnimation(POSES_ANIMATION, 0.0f);
    for (size_t index = 0; index < poses.size(); ++index)
    {
        const unsigned short target = poses[index]->getTarget();
        Ogre::VertexPoseKeyFrame* keyFrame = nullptr;
        // Several poses may share a target, and a target has one track, so the first pose makes
        // the track and later ones add to its key frame. Poses with the targets 1, 1 and 2 give
        // two tracks: track 1 lists the poses 0 and 1, track 2 lists pose 2.
        if (animation->hasVertexTrack(target))
            keyFrame = animation->getVertexTrack(target)->getVertexPoseKeyFrame(0);
        else
            keyFrame = animation->createVertexTrack(target, Ogre::VAT_POSE)->createVertexPoseKeyFrame(0.0f);
        // The reference is the pose's place in the mesh's pose list, not its target; PuppetPose
        // uses the same index to change the influence.
        keyFrame->addPoseReference(static_cast<unsigned short>(index), 0.0f);
    }
    return mesh;
}

std::vector<std::string> CopyPoseAnimations(const Ogre::Mesh& source, Ogre::Mesh& target)
{
    std::vector<std::string> copied;
    if (!source.hasVertexAnimation())
        return copied;
    for (unsigned short index = 0; index < source.getNumAnimations(); ++index)
    {
        const Ogre::Animation& from = *source.getAnimation(index);
        // A name the target has already is left alone and not reported, so the caller does not
        // later remove an animation it did not add.
        if (from._getVertexTrackList().empty() || target.hasAnimation(from.getName()))
            continue;
        Ogre::Animation* to = target.createAnimation(from.getName(), from.getLength());
        copied.push_back(from.getName());
        for (const auto& handleAndTrack : from._getVertexTrackList())
        {
            const Ogre::VertexAnimationTrack& track = *handleAndTrack.second;
            if (track.getAnimationType() != Ogre::VAT_POSE)
                continue;
            // The track handle is the target geometry (0 for shared vertices, n + 1 for submesh
            // n), so both meshes must order their submeshes alike.
            Ogre::VertexAnimationTrack* copy = to->createVertexTrack(handleAndTrack.first, Ogre::VAT_POSE);
            for (unsigned short key = 0; key < track.getNumKeyFrames(); ++key)
            {
                const Ogre::VertexPoseKeyFrame& keyFrame = *track.getVertexPoseKeyFrame(key);
                Ogre::VertexPoseKeyFrame* made = copy->createVertexPoseKeyFrame(keyFrame.getTime());
                for (const Ogre::VertexPoseKeyFrame::PoseRef& reference : keyFrame.getPoseReferences())
                    made->addPoseReference(reference.poseIndex, reference.influence);
            }
        }
    }
    return copied;
}
