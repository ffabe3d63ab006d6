/*
 * Blends the shots of a chain of points in two stages. UpdateSegments first finds, for each pair
 * of neighbours, a blended shot, a threshold and the distance to the focus point, and stores them
 * in the pair's first point. UpdateWeights then turns the distances into weights that sum to 1, or
 * WeighTheNearestSegmentOnly steps in when it cannot. GenerateShot adds up the segment shots by
 * these weights.
 */
#include "graphics/camera/cl_SplineShotGenerator.h"

#include "common/LogCall.h"
#include "common/XmlNumbers.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/scene/cl_Scene.h"

#include <OgreSceneNode.h>
#include <tinyxml.h>

namespace
{
// The weight of a segment at distance d is this over d².
const double NEARNESS = 1000.0;
} // namespace

cl_SplineShotGenerator::cl_SplineShotGenerator(const TiXmlElement& element)
    : cl_TrackingShotGenerator(element)
{
    const cl_Scene* scene = cl_Camera::CurrentScene();
    for (const TiXmlElement* point = element.FirstChildElement("point"); point;
         point = point->NextSiblingElement("point"))
    {
        const std::string helper = TextAttribute(*point, "helper", "");
        const Ogre::SceneNode* node = scene ? scene->GetSceneNode(helper) : nullptr;
        if (!node)
        {
            LOG_WARNING("The shot generator '%s' skips its point at '%s': the scene has no such node.",
                        m_name.c_str(), helper.c_str());
            // The neighbours of a skipped point then form one segment: without B, the chain A, B,
            // C becomes A to C.
            continue;
        }
        SplinePoint entry;
        entry.position = node->_getDerivedPosition();
        entry.shot = TextAttribute(*point, "shot", "");
        entry.threshold = NumberAttribute(*point, "threshold", 0.0f);
        entry.radius = NumberAttribute(*point, "radius", 0.0f);
        m_points.push_back(entry);
    }
}

cl_Shot cl_SplineShotGenerator::GenerateShot()
{
    const cl_GameComponents* hub = cl_GameComponents::GetInstance();
    // The current character is required even when the tracked object is another one. The two-point
    // minimum also protects the helpers, which subtract 1 from the unsigned size.
    if (!hub || !hub->GetCurrentCharacter() || m_points.size() < 2)
        return cl_Shot();
    UpdateSegments(GetFocusPosition());
    // The nearest segment alone is where the blend tends as the focus nears it, so the view does not jump.
    if (!UpdateWeights())
        WeighTheNearestSegmentOnly();
    // The sum must start at zoom 0; a shot built without values has zoom 1, which would be added
    // to the blend.
    cl_Shot result(Ogre::Vector3::ZERO, 0.0f, 0.0f, "current");
    for (size_t segment = 0; segment + 1 < m_points.size(); ++segment)
    {
        const SplinePoint& point = m_points[segment];
        result.position += point.weight * point.segmentShot.position;
        result.zoom += point.weight * point.segmentShot.zoom;
    }
    return result;
}

void cl_SplineShotGenerator::UpdateSegments(const Ogre::Vector3& focus)
{
    cl_Camera* camera = cl_Camera::GetInstance();
    for (size_t segment = 0; segment + 1 < m_points.size(); ++segment)
    {
        SplinePoint& a = m_points[segment];
        const SplinePoint& b = m_points[segment + 1];
        const Ogre::Vector3 along = b.position - a.position;
        const float length = along.length();
        const float s = along.normalisedCopy().dotProduct(focus - a.position);
        // The radii are stretches at both ends where the blend stands still. With length 10 and
        // radii 2 and 3, s below 2 gives t 0, s above 7 gives 1, and s = 4 gives 2 / 5 = 0.4. When
        // the radii leave no room between them, t stays 0 or 1 and nothing is divided.
        const float inner = length - a.radius - b.radius;
        float t = 0.0f;
        if (s < a.radius)
            t = 0.0f;
        else if (s > length - b.radius)
            t = 1.0f;
        else if (inner > 0.0f)
            t = (s - a.radius) / inner;
        a.segmentShot = camera
                            ? cl_Camera::InterpolateShots(camera->GetShot(a.shot), camera->GetShot(b.shot), t)
                            : cl_Shot();
        a.segmentThreshold = a.threshold + t * (b.threshold - a.threshold);
        // Measured to the point at share t, not to the foot of the perpendicular: within a's
        // radius that is a itself.
        a.squaredDistance = (focus - (a.position + along * t)).squaredLength();
    }
}

bool cl_SplineShotGenerator::UpdateWeights()
{
    const size_t segments = m_points.size() - 1;
    double sum = 0.0;
    for (size_t segment = 0; segment < segments; ++segment)
    {
        // A distance of 0 would divide by 0. Leaving here keeps the weights of an earlier call,
        // which the caller has to overwrite.
        if (m_points[segment].squaredDistance <= 0.0f)
            return false;
        sum += NEARNESS / m_points[segment].squaredDistance;
    }
    double thresholdSum = 0.0;
    for (size_t segment = 0; segment < segments; ++segment)
    {
        SplinePoint& point = m_points[segment];
        const double threshold = point.segmentThreshold;
        // Squared distances 1 and 4 give 1000 and 250, so weights 0.8 and 0.2; NEARNESS cancels
        // out.
        const double weight = NEARNESS / point.squaredDistance / sum;
        double kept = 0.0;
        // What lies above the threshold is stretched back to 0 to 1, so a segment fades in from 0
        // instead of popping in. With both thresholds at 0.1, 0.8 and 0.2 become about 0.778 and
        // 0.111.
        if (weight >= threshold)
            // A threshold of 1 is reached only by the whole weight.
            kept = threshold < 1.0 ? (weight - threshold) / (1.0 - threshold) : 1.0;
        point.weight = static_cast<float>(kept);
        thresholdSum += kept;
    }
    if (!(thresholdSum > 0.0))
        return false;
    // The thresholds took some weight away, so the rest is scaled to sum to 1 again: the example
    // ends at 0.875 and 0.125. Without this, position and zoom would shrink toward 0.
    for (size_t segment = 0; segment < segments; ++segment)
        m_points[segment].weight = static_cast<float>(m_points[segment].weight / thresholdSum);
    return true;
}

void cl_SplineShotGenerator::WeighTheNearestSegmentOnly()
{
    size_t nearest = 0;
    for (size_t segment = 0; segment + 1 < m_points.size(); ++segment)
    {
        if (m_points[segment].squaredDistance < m_points[nearest].squaredDistance)
            nearest = segment;
        // Clears what UpdateWeights or an earlier frame left, so that the weights still sum to 1.
        m_points[segment].weight = 0.0f;
    }
    m_points[nearest].weight = 1.0f;
}
