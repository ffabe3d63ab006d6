#include "minigames/TurningRing.h"

#include <OgreMath.h>
#include <OgreSceneNode.h>

#include <cmath>

void TurningRing::SetSymbolCount(size_t count)
{
    m_stepAngle = count > 0 ? Ogre::Math::TWO_PI / static_cast<float>(count) : 0.0f;
}

void TurningRing::Attach(Ogre::SceneNode* node, float steps)
{
    m_node = node;
    m_turnedAngle = 0.0f;
    m_turning = false;
    const Ogre::Quaternion now = node ? node->getOrientation() : Ogre::Quaternion::IDENTITY;
    m_rest = now * Ogre::Quaternion(Ogre::Radian(steps * m_stepAngle), Ogre::Vector3::UNIT_Y).Inverse();
}

void TurningRing::StartTurn(int yawSign)
{
    m_yawSign = yawSign < 0 ? -1 : 1;
    m_turning = true;
}

bool TurningRing::Advance(float stepsPerSecond, float dt)
{
    if (!m_turning)
        return false;
    float step = stepsPerSecond * dt * m_stepAngle;
    const float sum = m_turnedAngle + step;
    const bool ended = !(sum < m_stepAngle);
    if (ended)
    {
        if (sum > m_stepAngle)
            step = m_stepAngle - m_turnedAngle;
        Stop();
    }
    else
        m_turnedAngle = sum;
    if (step > 0.0f && m_node)
        m_node->yaw(Ogre::Radian(static_cast<float>(m_yawSign) * step), Ogre::Node::TS_LOCAL);
    return ended;
}

void TurningRing::Snap(float steps) const
{
    if (m_node)
        m_node->setOrientation(OrientationAt(steps));
}

Ogre::Quaternion TurningRing::OrientationAt(float steps) const
{
    return m_rest * Ogre::Quaternion(Ogre::Radian(steps * m_stepAngle), Ogre::Vector3::UNIT_Y);
}

void TurningRing::Stop()
{
    m_turning = false;
    m_turnedAngle = 0.0f;
}

void TurningRing::SetNode(Ogre::SceneNode* node)
{
    m_node = node;
    Stop();
}

int TurningRing::YawDegrees(const Ogre::Quaternion& orientation)
{
    return static_cast<int>(std::trunc(orientation.getYaw(true).valueDegrees()));
}
