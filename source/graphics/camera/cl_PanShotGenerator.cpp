/*
 * Moves a stored shot toward a target shot a little each frame. Update does the moving, driven by
 * the game time, and GenerateShot only hands out the result, so asking several times in a frame
 * does not speed up the pan. Both share m_started, which tells whether the stored shot belongs to
 * the current run.
 */
#include "graphics/camera/cl_PanShotGenerator.h"

#include "common/LogCall.h"
#include "common/XmlNumbers.h"
#include "common/cl_GameTime.h"
#include "graphics/camera/cl_Camera.h"

// m_frames is declared last, so listening begins after the other members are set and ends before
// they are destroyed.
cl_PanShotGenerator::cl_PanShotGenerator(const TiXmlElement& element)
    : m_targetShot(TextAttribute(element, "shot", "")), m_speed(NumberAttribute(element, "speed", 1.0f)),
      m_frames(cl_GameTime::GetInstance(), this, "default", 0)
{
    // A negative speed would step away from the target every frame, the view drifting off for good.
    if (m_speed < 0.0f)
    {
        LOG_WARNING("The shot generator '%s' cannot pan at %f radians a second; it pans at 1.",
                    TextAttribute(element, "name", "").c_str(), static_cast<double>(m_speed));
        m_speed = 1.0f;
    }
}

void cl_PanShotGenerator::Update(float dt)
{
    cl_Camera* camera = cl_Camera::GetInstance();
    if (!camera || !camera->IsRunning())
    {
        m_started = false;
        return;
    }
    if (!m_started)
    {
        m_panShot = camera->GetShot(m_targetShot);
        m_started = true;
    }
    const float step = m_speed * dt;
    const cl_Shot target = camera->GetShot(m_targetShot);
    const float angle = camera->AngleOnBackdrop(target, m_panShot);
    // An angle of 0 must be caught here, as it is the divisor below.
    if (angle <= 0.0f || step >= angle)
    {
        m_panShot = target;
        return;
    }
    // At speed 1 and dt 0.02 with 0.1 radians left, k is 0.2: a fifth of the remaining way. Roll
    // and backdrop name change only when the target is taken whole.
    const float k = step / angle;
    m_panShot.position += (target.position - m_panShot.position) * k;
    m_panShot.zoom += (target.zoom - m_panShot.zoom) * k;
}

cl_Shot cl_PanShotGenerator::GenerateShot()
{
    if (!m_started)
    {
        cl_Camera* camera = cl_Camera::GetInstance();
        m_panShot = camera ? camera->GetShot(m_targetShot) : cl_Shot();
    }
    return m_panShot;
}
