#include "graphics/camera/cl_TrackingShotGenerator.h"

#include "common/LogCall.h"
#include "common/XmlNumbers.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/scene/cl_SceneObject.h"

#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>

namespace
{
const char* const SCENE_NODE_TARGET = "sceneNode";
const char* const FOCUS_NODE_TARGET = "focusNode";

// Where the tracked point of the object is now: its puppet's node ("sceneNode"), its focus node
// ("focusNode", with the slaves on their bones first) or the bone of that name.
Ogre::Vector3 TrackedPoint(cl_SceneObject& object, const cl_Puppet& puppet, const std::string& target)
{
    if (target == SCENE_NODE_TARGET)
        return puppet.GetSceneNode()->_getDerivedPosition();
    if (target == FOCUS_NODE_TARGET)
    {
        object.ApplySlaveTagPoints();
        return object.GetFocusNode()->_getDerivedPosition();
    }
    return puppet.GetWorldPosition(target);
}

// Whether the target names a bone that the puppet's skeleton lacks, whose world position is the origin.
bool LacksBone(const cl_Puppet& puppet, const std::string& target)
{
    if (target == SCENE_NODE_TARGET || target == FOCUS_NODE_TARGET)
        return false;
    const Ogre::SkeletonInstance* skeleton = puppet.GetSkeleton();
    return !skeleton || !skeleton->hasBone(target);
}
} // namespace

cl_TrackingShotGenerator::cl_TrackingShotGenerator(const TiXmlElement& element)
    : m_name(TextAttribute(element, "name", "")),
      m_objectName(TextAttribute(element, "objectname", "avatar")),
      m_targetName(TextAttribute(element, "targetname", SCENE_NODE_TARGET)),
      m_tolerance(NumberAttribute(element, "tolerance", 0.0f))
{
    // The dead zone is a radius: a negative one throws the focus point past the tracked point, back and
    // forth each frame, and right on it divides by a distance of 0.
    if (m_tolerance < 0.0f)
    {
        LOG_WARNING("The shot generator '%s' cannot keep a dead zone of %f; it keeps none.", m_name.c_str(),
                    static_cast<double>(m_tolerance));
        m_tolerance = 0.0f;
    }
}

Ogre::Vector3 cl_TrackingShotGenerator::GetFocusPosition()
{
    cl_SceneObject* object = cl_SceneObject::ResolveByName(m_objectName);
    if (!object)
        return Ogre::Vector3::ZERO;
    // An inactive puppet may stand anywhere: the view stays where it was.
    const cl_Puppet* puppet = object->GetPuppet();
    if (!puppet || !puppet->IsActive() || !puppet->GetSceneNode())
        return m_focusPoint;
    if (!m_missingBoneReported && LacksBone(*puppet, m_targetName))
    {
        // Once: the view would name it every frame.
        m_missingBoneReported = true;
        LOG_WARNING("The shot generator '%s' tracks the bone '%s', which '%s' lacks; it tracks the origin.",
                    m_name.c_str(), m_targetName.c_str(), object->GetName().c_str());
    }
    const Ogre::Vector3 target = TrackedPoint(*object, *puppet, m_targetName);
    const Ogre::Vector3 toTarget = target - m_focusPoint;
    const float length = toTarget.length();
    if (length > m_tolerance)
        m_focusPoint += toTarget * ((length - m_tolerance) / length);
    return m_focusPoint;
}
