/*
 * Drives a face's poses in three layers: blinking, mouth movement while speaking, and named
 * emotions. OnUpdate asks for activation while the control is enabled but inactive, and once
 * active it advances the layers with the frame's time. Blink and mouth write base influences
 * through SetAdditiveWeight, scaled by the shown emotion's autoEyes and autoMouth, while emotions
 * go through SetPoseWeight with a fade. m_currentName tells whether an emotion is shown; m_current
 * is a copy of its data and counts only while that name is not empty. An emotion chosen or loaded
 * too early waits for OnActivated or SetEnabled.
 */
#include "graphics/controls/cl_FaceControl.h"

#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/puppets/PuppetPose.h"
#include "platform/GameRand.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace
{
// Past this phase both eyes are open again and the pause before the next blink begins.
const float BLINK_END = 1.1f;
// An eyelid held by an emotion or animation above this is not blinked.
const float HELD_EYELID = 0.1f;
// How a saved emotion comes back.
const float RESTORED_FADE_IN = 0.5f;

float Clamp01(float x)
{
    return std::min(1.0f, std::max(0.0f, x));
}

// A nameless element is logged and left out.
std::string RequiredName(const TiXmlElement& element, const char* what)
{
    const std::string name = AttributeOrEmpty(element, "name");
    if (name.empty())
        LOG_WARNING("Skipped %s without 'name' in a face control.", what);
    return name;
}
} // namespace

bool cl_FaceControl::FromXml(const TiXmlElement* element)
{
    m_emotions.clear();
    if (!element)
        return false;
    if (const TiXmlElement* eyes = element->FirstChildElement("eyes"))
    {
        SetEyePoses(AttributeOrEmpty(*eyes, "left"), AttributeOrEmpty(*eyes, "right"));
        m_speed = NumberAttribute(*eyes, "speed", m_speed);
        m_frequency = NumberAttribute(*eyes, "frequency", m_frequency);
    }
    if (const TiXmlElement* mouth = element->FirstChildElement("mouth"))
        SetMouthPoses(AttributeOrEmpty(*mouth, "narrow"), AttributeOrEmpty(*mouth, "vowel"),
                      AttributeOrEmpty(*mouth, "wide"));
    const TiXmlElement* emotions = element->FirstChildElement("emotions");
    if (!emotions)
        return true;
    for (const TiXmlElement* emotion = emotions->FirstChildElement("emotion"); emotion;
         emotion = emotion->NextSiblingElement("emotion"))
    {
        const std::string name = RequiredName(*emotion, "an emotion");
        if (name.empty())
            continue;
        // Assigning a fresh st_Emotion drops the poses of an earlier emotion with this name and
        // restores both defaults of 1 before the attributes are read.
        st_Emotion& entry = m_emotions[name] = st_Emotion();
        entry.autoEyes = NumberAttribute(*emotion, "autoeyes", entry.autoEyes);
        entry.autoMouth = NumberAttribute(*emotion, "automouth", entry.autoMouth);
        for (const TiXmlElement* pose = emotion->FirstChildElement("pose"); pose;
             pose = pose->NextSiblingElement("pose"))
        {
            const std::string poseName = RequiredName(*pose, "a pose of an emotion");
            if (poseName.empty())
                continue;
            // Kept all the same: the emotion shows its other poses.
            FindNamedPose(poseName);
            entry.poses.push_back({poseName, NumberAttribute(*pose, "weight", 0.0f)});
        }
    }
    return true;
}

void cl_FaceControl::SetEyePoses(const std::string& left, const std::string& right)
{
    m_leftEyePose = FindNamedPose(left);
    m_rightEyePose = FindNamedPose(right);
    if (!m_leftEyePose || !m_rightEyePose)
        LOG_ERROR("The specified eye poses are unavailable!");
}

void cl_FaceControl::SetMouthPoses(const std::string& narrow, const std::string& vowel,
                                   const std::string& wide)
{
    m_narrowPose = FindNamedPose(narrow);
    m_widePose = FindNamedPose(wide);
    m_vowelPose = FindNamedPose(vowel);
    if (!m_narrowPose && !m_widePose && !m_vowelPose)
        LOG_ERROR("The required mouth poses are unavailable!");
}

PuppetPose* cl_FaceControl::FindPose(const std::string& name) const
{
    return GetPuppet() ? GetPuppet()->GetPose(name) : nullptr;
}

PuppetPose* cl_FaceControl::FindNamedPose(const std::string& name) const
{
    PuppetPose* pose = FindPose(name);
    // An empty name stands for a pose the data does not give, so it is not logged.
    if (!pose && !name.empty() && GetPuppet())
        LOG_WARNING("The face control '%s' of '%s' finds no pose '%s'.", GetName().c_str(),
                    GetPuppet()->GetName().c_str(), name.c_str());
    return pose;
}

void cl_FaceControl::SetEnabled(bool enabled)
{
    cl_PuppetControl::SetEnabled(enabled);
    if (!enabled || !m_pending)
        return;
    ActivateEmotionTemporary(m_pendingEmotion, -1.0f, m_pendingStrength, RESTORED_FADE_IN, 0.0f);
    // Cleared here as well, since ActivateEmotionTemporary returns before clearing it when the
    // emotion is unknown; otherwise each enabling would try that emotion again.
    m_pending = false;
}

void cl_FaceControl::Reset()
{
    cl_PuppetControl::Reset();
    m_speaking = false;
    m_currentName.clear();
    m_remainingDuration = -1.0f;
    m_fadeOut = 0.0f;
    m_strength = 1.0f;
}

void cl_FaceControl::SaveState(TiXmlElement& element) const
{
    cl_PuppetControl::SaveState(element);
    // An emotion without time left stays until replaced, whatever duration it was given, so it is kept.
    if (m_currentName.empty() || m_remainingDuration > 0.0f)
    {
        // The element may hold an earlier save's emotion, which the loaded game would show again.
        element.RemoveAttribute("emotion");
        element.RemoveAttribute("strength");
        return;
    }
    element.SetAttribute("emotion", m_currentName);
    element.SetAttribute("strength", Format("%f", m_strength));
}

void cl_FaceControl::LoadState(const TiXmlElement& element)
{
    cl_PuppetControl::LoadState(element);
    const std::string emotion = AttributeOrEmpty(element, "emotion");
    const std::string strengthText = AttributeOrEmpty(element, "strength");
    if (emotion.empty() || strengthText.empty())
        return;
    float strength = 0.0f;
    ReadNumber(strengthText, strength);
    if (IsEnabled())
    {
        ActivateEmotionTemporary(emotion, -1.0f, strength, RESTORED_FADE_IN, 0.0f);
        return;
    }
    m_pending = true;
    m_pendingEmotion = emotion;
    m_pendingStrength = strength;
}

bool cl_FaceControl::OnUpdate(float dt)
{
    if (!IsActive())
    {
        if (IsEnabled())
            RequestActivation(PRIORITY, CHANNELS);
        return true;
    }
    // Three of the puppet's four passes in a frame have a dt of 0; skipping them means the poses
    // are written once a frame.
    if (dt > 0.0f)
    {
        UpdateMouth(dt);
        UpdateBlink(dt);
        UpdateEmotion(dt);
    }
    // Answering false lets the puppet confirm the deactivation and take back the channels; blink
    // and mouth start from phase 0 the next time.
    if (!IsDeactivationRequested())
        return true;
    m_mouthPhase = 0.0f;
    m_blinkPhase = 0.0f;
    ReportStopped();
    return false;
}

void cl_FaceControl::OnActivated(const st_ActivationRequest&)
{
    // An emotion picked while the control was inactive has only been remembered so far; its fade
    // starts here.
    FadeInEmotion();
}

void cl_FaceControl::UpdateBlink(float dt)
{
    if (!m_leftEyePose || !m_rightEyePose)
        return;
    const float t = m_blinkPhase += dt * m_speed;
    // The phase keeps running while a lid is held, so blinking carries on from wherever the phase
    // has got to once the lid is let go.
    if (m_leftEyePose->GetWeight() > HELD_EYELID || m_rightEyePose->GetWeight() > HELD_EYELID)
    {
        SetAdditiveWeight(m_leftEyePose, 0.0f);
        SetAdditiveWeight(m_rightEyePose, 0.0f);
    }
    else
    {
        const float eyes = m_currentName.empty() ? 1.0f : m_current.autoEyes;
        // Each weight is a trapezoid over the phase: the left one climbs from -0.05 to 0.15 and
        // falls from 0.25 to 0.45, the right one climbs from 0 to about 0.15 and falls from 0.3 to
        // about 0.45. At t = 0.05 the left is at 0.5 and the right at 0.335, so the lids move
        // slightly out of step.
        SetAdditiveWeight(m_leftEyePose,
                          Clamp01(5.0f * (t + 0.05f)) * Clamp01(1.0f - 5.0f * (t - 0.25f)) * eyes);
        SetAdditiveWeight(m_rightEyePose, Clamp01(6.7f * t) * Clamp01(1.0f - 6.7f * (t - 0.3f)) * eyes);
    }
    if (t <= BLINK_END)
        return;
    // The pause before the next blink: 0 to 3 blinks' time, divided by the frequency; a frequency of 0
    // or less blinks without a pause rather than dividing by it.
    m_blinkPhase =
        m_frequency > 0.0f ? -static_cast<float>(platform::GameRand() % 4) * m_speed / m_frequency : 0.0f;
}

void cl_FaceControl::UpdateMouth(float dt)
{
    if (!m_narrowPose || !m_widePose || !m_vowelPose)
        return;
    // Openness reaches exactly 0 through std::max, and the frame in which it does writes zero
    // weights, so no mouth shape is left behind when this returns early.
    if (m_mouthOpenness == 0.0f && !m_speaking)
        return;
    // Openness moves by 1 per second, so the mouth needs a second to open fully or to close. The
    // phase stands still while closing, which keeps the shape and only shrinks it.
    if (m_speaking)
    {
        m_mouthPhase += dt;
        m_mouthOpenness = std::min(1.0f, m_mouthOpenness + dt);
    }
    else
        m_mouthOpenness = std::max(0.0f, m_mouthOpenness - dt);
    // narrow and wide each stay within 0 to 0.5 and vowel takes the rest, so the three add up to
    // 1: at phase 0 they are 0.25, 0.25 and 0.5.
    const float narrow = (std::sin(12.0f * m_mouthPhase) + 1.0f) / 4.0f;
    const float wide = (std::sin(21.0f * m_mouthPhase) + 1.0f) / 4.0f;
    const float vowel = 1.0f - narrow - wide;
    const float level =
        m_speechLevel * m_mouthOpenness * (m_currentName.empty() ? 1.0f : m_current.autoMouth);
    SetAdditiveWeight(m_narrowPose, level * narrow);
    SetAdditiveWeight(m_widePose, level * wide);
    SetAdditiveWeight(m_vowelPose, level * vowel);
}

void cl_FaceControl::UpdateEmotion(float dt)
{
    // An emotion without a time limit is never counted down; a timed one fades out once, on the
    // step that takes the time to 0 or below.
    if (m_remainingDuration <= 0.0f)
        return;
    m_remainingDuration -= dt;
    if (m_remainingDuration <= 0.0f)
        FadeOutEmotion(m_fadeOut);
}

bool cl_FaceControl::ActivateEmotionTemporary(const std::string& name, float duration, float strength,
                                              float fadeIn, float fadeOut)
{
    // Looked up before anything changes, so an unknown name leaves the shown emotion and its timer
    // alone.
    const auto found = m_emotions.find(name);
    if (found == m_emotions.end())
    {
        LOG_ERROR("Emotion with the name '%s' does not exist!", name.c_str());
        return false;
    }
    m_pending = false;
    // Must run while m_current still holds the old emotion, whose poses it sends to 0. A pose that
    // both emotions use then gets its new weight from the later fade-in.
    FadeOutEmotion(fadeOut);
    m_strength = strength;
    m_fadeIn = fadeIn;
    m_currentName = name;
    m_current = found->second;
    // An active control starts the fade now; an inactive but enabled one asks for activation and
    // fades in from OnActivated.
    if (IsActive())
        FadeInEmotion();
    else if (IsEnabled())
        RequestActivation(PRIORITY, EMOTION_CHANNELS);
    m_remainingDuration = duration;
    m_fadeOut = fadeOut;
    return true;
}

void cl_FaceControl::FadeOutEmotion(float fadeOut)
{
    if (m_currentName.empty())
        return;
    for (const st_EmotionPose& pose : m_current.poses)
        SetPoseWeight(FindPose(pose.pose), 0.0f, fadeOut);
    m_currentName.clear();
}

void cl_FaceControl::FadeInEmotion()
{
    if (m_currentName.empty())
        return;
    for (const st_EmotionPose& pose : m_current.poses)
        SetPoseWeight(FindPose(pose.pose), pose.weight * m_strength, m_fadeIn);
}

void cl_FaceControl::SetAdditiveWeight(PuppetPose* pose, float weight)
{
    // pose must not be null; UpdateBlink and UpdateMouth return early when one of theirs is
    // missing.
    if (CheckActive())
        pose->SetBaseInfluence(weight);
}
