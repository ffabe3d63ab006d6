/*
 * Collects the key frames and pose indices that stand for one named pose in a puppet's meshes,
 * then writes the faded weight into them in each step. The references point into the poses
 * animation that AutoAddMeshPoses makes, so the meshes must be loaded before the element is read.
 * A reference is a key frame together with an index in the mesh's pose list.
 */
#include "graphics/puppets/PuppetPose.h"

#include "graphics/puppets/PuppetMeshes.h"
#include "graphics/puppets/cl_Puppet.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreEntity.h>
#include <OgreKeyFrame.h>
#include <OgrePose.h>
#include <tinyxml.h>

#include <algorithm>

bool PuppetPose::FromXml(const TiXmlElement& element, cl_Puppet& puppet)
{
    const char* poseName = element.Attribute("posename");
    if (!poseName)
        return false;
    // An unknown slave gives a record without an entity, which AddReferences answers with false.
    if (const char* slave = element.Attribute("slave"))
        return AddReferences(puppet.GetSlave(slave).entity, poseName);
    bool found = false;
    // The call stands before the "||" so that it runs for the remaining submeshes too once one has
    // matched.
    for (const std::string& name : puppet.GetSubMeshNames())
        found = AddReferences(puppet.GetSubMesh(name).entity, poseName) || found;
    return found;
}

bool PuppetPose::AddReferences(Ogre::Entity* entity, const char* poseName)
{
    if (!entity)
        return false;
    Ogre::Mesh& mesh = *entity->getMesh();
    if (!mesh.hasAnimation(POSES_ANIMATION))
        return false;
    const Ogre::Animation& animation = *mesh.getAnimation(POSES_ANIMATION);
    const Ogre::PoseList& poses = mesh.getPoseList();
    bool found = false;
    for (size_t index = 0; index < poses.size(); ++index)
    {
        const Ogre::Pose& pose = *poses[index];
        if (pose.getName() != poseName)
            continue;
        found = true;
        if (!animation.hasVertexTrack(pose.getTarget()))
            continue;
        const Ogre::VertexAnimationTrack& track = *animation.getVertexTrack(pose.getTarget());
        if (track.getAnimationType() != Ogre::VAT_POSE || track.getNumKeyFrames() == 0)
            continue;
        const std::pair<Ogre::VertexPoseKeyFrame*, uint16_t> reference(track.getVertexPoseKeyFrame(0),
                                                                       static_cast<uint16_t>(index));
        // Two submesh entities of one mesh lead to the same key frame and index; the pair is kept
        // once.
        if (std::find(m_references.begin(), m_references.end(), reference) == m_references.end())
            m_references.push_back(reference);
    }
    return found;
}

void PuppetPose::Update(float dt)
{
    m_weight = m_fade.IsRunning() ? m_fade.Advance(dt) : m_fade.GetTarget();
    // A weight of 0.5 with a base influence of 0.25 writes 0.75; the sum is not clamped.
    for (const auto& reference : m_references)
        reference.first->updatePoseReference(reference.second, m_weight + m_baseInfluence);
}

void PuppetPose::SetWeight(float target, float time)
{
    if (time > 0.0f)
        m_fade.Start(m_weight, target, time);
    else
    {
        // Update reads the fade's target when no fade runs, so the target must be held there as
        // well as in m_weight.
        m_fade.Hold(target);
        m_weight = target;
    }
}
