/*
 * Turns a running time into a cell of a texture grid and shifts the texture to show it. Update
 * lets Advance move m_timePosition by the mode's rules, then RefreshFrame derives the frame number
 * and, on a change, goes through ApplyFrame and ShowCell to SetTextureOffset. SetFrameLayout must
 * be called before the offsets mean anything, as it measures the cells.
 */
#include "graphics/backdrop/cl_AnimatedPatch.h"

#include "common/LogCall.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/backdrop/cl_TexturePane.h"

#include <OgreMatrix4.h>
#include <OgreTextureUnitState.h>

#include <algorithm>
#include <cmath>

namespace
{
// The hidden border of each frame, in texels.
const float BORDER = 2.0f;
// A time that lies on a frame's start (SetFrame) may come out a hair below it in float arithmetic; this
// share of a frame keeps it in its frame.
const double FRAME_START_TOLERANCE = 1e-4;
} // namespace

cl_AnimatedPatch::cl_AnimatedPatch(cl_Backdrop& backdrop, float width, float height)
    : cl_Patch(backdrop, width, height)
{
}

void cl_AnimatedPatch::Update(float dt)
{
    cl_Patch::Update(dt);
    if (m_playing)
        Advance(dt);
    RefreshFrame();
}

void cl_AnimatedPatch::Advance(float dt)
{
    if (m_remainingPause <= 0.0f)
    {
        m_timePosition += m_speed * dt;
    }
    else
    {
        // What a step runs past the end of the pause goes into the new pass: with 0.1 left and a
        // step of 0.25 at speed 1, the time becomes 0.15.
        m_remainingPause -= m_speed * dt;
        if (m_remainingPause < 0.0f)
        {
            m_timePosition = -m_remainingPause;
            m_remainingPause = 0.0f;
        }
    }

    if (m_mode == MODE_LOOP)
    {
        if (m_timePosition > m_duration && m_loopDelay > 0.0f)
        {
            // The time is held at the end, so the last frame stays visible during the pause.
            m_timePosition = m_duration;
            m_remainingPause = m_loopDelay;
        }
        // Backward play loops too: a time below 0 wraps around to the end.
        else if ((m_timePosition > m_duration || m_timePosition < 0.0f) && m_duration > 0.0f)
        {
            // std::fmod keeps the sign, hence the correction: with a duration of 10, 10.25 becomes
            // 0.25 and -0.5 becomes 9.5.
            m_timePosition = std::fmod(m_timePosition, m_duration);
            if (m_timePosition < 0.0f)
                m_timePosition += m_duration;
        }
    }
    else if (m_mode == MODE_BOUNCE)
    {
        // Reflects the overshoot: with a duration of 10, 10.5 becomes 9.5 and play turns backward.
        while (m_timePosition > m_duration)
        {
            m_timePosition = 2.0f * m_duration - m_timePosition;
            m_speed = -m_speed;
        }
        if (m_timePosition < 0.0f)
        {
            m_timePosition = -m_timePosition;
            m_speed = -m_speed;
        }
    }
    else if (m_timePosition > m_duration || m_timePosition < 0.0f)
    {
        m_timePosition = m_timePosition > m_duration ? m_duration : 0.0f;
        m_playing = false;
    }
}

void cl_AnimatedPatch::RefreshFrame()
{
    // Time 2.5 of 10 with 8 frames gives 2.0001, so frame 2.
    const double share =
        static_cast<double>(m_timePosition) * m_frameCount / m_duration + FRAME_START_TOLERANCE;
    // Written so that a time that is no number (a zero duration) shows the first frame.
    int frame = 0;
    if (share >= m_frameCount)
        frame = m_frameCount - 1;
    else if (share >= 1.0)
        frame = static_cast<int>(share);
    if (frame != m_currentFrame)
    {
        m_currentFrame = frame;
        ApplyFrame();
    }
}

void cl_AnimatedPatch::SetPosition(float x, float y)
{
    cl_Patch::SetPosition(x + BORDER, y + BORDER);
}

void cl_AnimatedPatch::SetTextureRect(float left, float top, float width, float height)
{
    cl_Patch::SetTextureRect(left, top, width - 2.0f * BORDER * m_texelScale.x,
                             height - 2.0f * BORDER * m_texelScale.y);
}

void cl_AnimatedPatch::ApplyFrame()
{
    ShowCell(std::max(m_currentFrame, 0));
}

void cl_AnimatedPatch::ShowCell(int cell)
{
    // Cell 5 with 4 in a row lies in column 1, row 1.
    SetTextureOffset(m_frameWidth * static_cast<float>(cell % m_framesPerLine),
                     m_frameHeight * static_cast<float>(cell / m_framesPerLine));
}

void cl_AnimatedPatch::SetTimePosition(float time)
{
    m_timePosition = time;
    RefreshFrame();
}

void cl_AnimatedPatch::SetFrame(int frame)
{
    m_timePosition = static_cast<float>(frame) * (m_duration / static_cast<float>(m_frameCount));
    RefreshFrame();
}

void cl_AnimatedPatch::SetMode(int mode)
{
    m_mode = mode;
    // A step of zero applies the new mode's limits to the present time at once.
    Update(0.0f);
}

void cl_AnimatedPatch::SetFrameLayout(int count, int perLine)
{
    if (count < 1 || perLine < 1)
        LOG_WARNING(
            "Backdrop '%s': a frame layout of %i frames, %i in a row, counts as at least one of each.",
            m_backdrop.GetName().c_str(), count, perLine);
    m_frameCount = std::max(count, 1);
    m_framesPerLine = std::max(perLine, 1);
    const Ogre::Vector2 textureSize = GetTextureSize();
    // A cell's share of the texture, such as 64 / 512 = 0.125. It is not measured again when size
    // or texture change later.
    m_frameWidth = m_size.x / textureSize.x;
    m_frameHeight = m_size.y / textureSize.y;
    if (Ogre::TextureUnitState* unit = FirstTextureUnit(GetMaterial(), true))
        unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
    // Called directly, because RefreshFrame would skip a frame number that has not changed though
    // its cell has moved.
    ApplyFrame();
}

void cl_AnimatedPatch::SetTextureOffset(float u, float v)
{
    const Ogre::MaterialPtr material = GetMaterial();
    // The transform is part of the material, so a shared one is left alone: it would shift for all
    // its users.
    Ogre::TextureUnitState* unit = IsOwnMaterial(material) ? FirstTextureUnit(material, true) : nullptr;
    if (!unit)
        return;
    const Ogre::Vector2 textureSize = GetTextureSize();
    Ogre::Matrix4 translation = Ogre::Matrix4::IDENTITY;
    translation.makeTrans(u + BORDER * m_texelScale.x / textureSize.x,
                          v + BORDER * m_texelScale.y / textureSize.y, 0.0f);
    unit->setTextureTransform(translation);
}
