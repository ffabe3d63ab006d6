#pragma once

#include "graphics/camera/cl_ShotGenerator.h"

#include <OgreVector.h>

#include <string>

class TiXmlElement;

// A shot generator that follows a point of a scene object through a focus point with a dead zone: the
// focus point moves only as far as needed to stay within the tolerance of the tracked point. The tracked
// point is the object's puppet node ("sceneNode"), its focus node ("focusNode") or the puppet's bone of
// that name.
class cl_TrackingShotGenerator : public cl_ShotGenerator
{
public:
    // Reads `objectname` ("avatar": the current character), `targetname` ("sceneNode") and
    // `tolerance` (0; a negative one is logged and counts as 0) of a `shotactivator` element.
    explicit cl_TrackingShotGenerator(const TiXmlElement& element);

    // The focus point after following the tracked point; the origin when there is no such object, and
    // the focus point as it was while the object's puppet is inactive (or it has none). A bone the puppet
    // lacks is tracked at the origin, logged the first time.
    Ogre::Vector3 GetFocusPosition();

protected:
    // The generator's name, for log lines.
    std::string m_name;
    std::string m_objectName;
    std::string m_targetName;

private:
    float m_tolerance;
    Ogre::Vector3 m_focusPoint = Ogre::Vector3::ZERO;
    bool m_missingBoneReported = false;
};
