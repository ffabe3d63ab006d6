/*
 * Picks one whole shot from a weighted list instead of blending. The constructor stores the
 * weights by shot name, and GenerateShot fetches each shot from the camera and compares its place
 * with the focus point's, both projected on the backdrop.
 */
#include "graphics/camera/cl_MultiShotGenerator.h"

#include "common/LogCall.h"
#include "common/XmlNumbers.h"
#include "graphics/camera/cl_Camera.h"

#include <tinyxml.h>

cl_MultiShotGenerator::cl_MultiShotGenerator(const TiXmlElement& element) : cl_TrackingShotGenerator(element)
{
    for (const TiXmlElement* shot = element.FirstChildElement("shot"); shot;
         shot = shot->NextSiblingElement("shot"))
    {
        const std::string* name = shot->Attribute(std::string("name"));
        if (!name)
        {
            LOG_WARNING("The shot generator '%s' skips a shot without name.", m_name.c_str());
            continue;
        }
        m_weights[*name] = NumberAttribute(*shot, "weight", 1.0f);
    }
}

cl_Shot cl_MultiShotGenerator::GenerateShot()
{
    cl_Shot result;
    cl_Camera* camera = cl_Camera::GetInstance();
    if (!camera)
        return result;
    float best = -1.0f;
    for (const auto& entry : m_weights)
    {
        const cl_Shot shot = camera->GetShot(entry.first);
        // Asking again for each shot does no harm: after the first call the focus point already
        // lies within the tolerance.
        const Ogre::Vector3 focus = camera->ProjectOnBackdrop(GetFocusPosition());
        const Ogre::Vector3 place = camera->ProjectOnBackdrop(shot.position);
        // The 1 keeps the divisor above 0 when both places coincide. Weight 2 at distance 3 scores
        // 0.5 and loses to weight 1 at distance 0, which scores 1.
        const float score = entry.second / (focus.distance(place) + 1.0f);
        if (best < 0.0f || score > best)
        {
            best = score;
            result = shot;
        }
    }
    return result;
}
