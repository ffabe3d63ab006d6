#include "minigames/cl_MGFortune.h"

#include "common/LogCall.h"
#include "common/XmlNumbers.h"
#include "graphics/scene/cl_SceneManager.h"
#include "minigames/MinigameServices.h"
#include "minigames/cl_MinigameManager.h"

#include <OgreMath.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tinyxml.h>

namespace
{
constexpr int KEY_1 = 2; // OIS::KC_1; KC_2 to KC_4 follow
constexpr int KEY_4 = 5;
constexpr int MAX_FIELDS = 3600; // more than any wheel shows
const char* const TICK_SOUND = "chapter2\\part2\\gluecksrad_drehen";
const char* const ANSWER = "return _globals.gluecksrad.answers[_globals.gluecksrad.round]";

int ChildInteger(const TiXmlElement& element, const char* name)
{
    const TiXmlElement* child = element.FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    return text ? Ogre::StringConverter::parseInt(text, 0) : 0;
}

// The value taken around a wheel of count (above 0) places: 0 up to count - 1.
int Wrapped(int value, int count)
{
    return (value % count + count) % count;
}
} // namespace

void cl_MGFortune::LoadFromXml(const TiXmlElement* element)
{
    m_name = TextAttribute(*element, "name", "");
    const TiXmlElement* wheel = element->FirstChildElement("wheelnode");
    if (!wheel)
    {
        LOG_ERROR("The wheel of fortune '%s' has no wheelnode element", m_name.c_str());
        m_fieldAngle = 0.0f;
        return;
    }
    ReadWheel(*wheel);
}

void cl_MGFortune::ReadWheel(const TiXmlElement& wheel)
{
    m_nodeName = TextAttribute(wheel, "nodename", "");
    m_rounds = IntegerAttribute(wheel, "rounds", m_rounds);
    m_speed = NumberAttribute(wheel, "speed", m_speed);
    m_startField = IntegerAttribute(wheel, "startfield", m_startField);
    m_maxFieldSpeed = NumberAttribute(wheel, "maxfieldspeed", m_maxFieldSpeed);
    m_colours = ChildInteger(wheel, "colors");
    m_repeats = ChildInteger(wheel, "repeatcolors");
    m_fieldAngle = 0.0f;
    if (m_colours <= 0 || m_repeats <= 0 || static_cast<long long>(m_colours) * m_repeats > MAX_FIELDS)
    {
        LOG_ERROR(
            "The wheel of fortune '%s' (node '%s') needs colors and repeatcolors above 0 and at most %d "
            "fields, has %d and %d",
            m_name.c_str(), m_nodeName.c_str(), MAX_FIELDS, m_colours, m_repeats);
        return;
    }
    if (m_nodeName.empty())
    {
        LOG_ERROR("The wheel of fortune '%s' has a wheelnode without nodename", m_name.c_str());
        return;
    }
    // Without both speeds above 0 the wheel never reaches its field.
    if (!(m_speed > 0.0f) || !(m_maxFieldSpeed > 0.0f))
    {
        LOG_ERROR(
            "The wheel of fortune '%s' (node '%s') needs speed and maxfieldspeed above 0, has %g and %g",
            m_name.c_str(), m_nodeName.c_str(), static_cast<double>(m_speed),
            static_cast<double>(m_maxFieldSpeed));
        return;
    }
    // Fewer than none would leave the wheel standing on its start field whatever the answer.
    if (m_rounds < 0)
    {
        LOG_ERROR("The wheel of fortune '%s' (node '%s') needs rounds of 0 or more, has %d", m_name.c_str(),
                  m_nodeName.c_str(), m_rounds);
        return;
    }
    // A spin reads the field back from the pointer's angle, which holds it only on the wheel: below it the
    // field comes back one too high, far above it is lost to the float or overflows the int.
    const int fields = m_colours * m_repeats;
    const int startField = Wrapped(m_startField, fields);
    if (startField != m_startField)
    {
        LOG_WARNING(
            "The wheel of fortune '%s' (node '%s') has the startfield %d, not a field 0..%d: it counts "
            "as the field %d",
            m_name.c_str(), m_nodeName.c_str(), m_startField, fields - 1, startField);
        m_startField = startField;
    }
    m_fieldAngle = Ogre::Math::TWO_PI / static_cast<float>(fields);
    m_wheelAngle = StartAngle();
}

float cl_MGFortune::StartAngle() const
{
    return static_cast<float>(m_startField) * m_fieldAngle + 0.5f * m_fieldAngle;
}

void cl_MGFortune::Start(const std::string& name)
{
    m_spinning = false;
    m_wheelFound = false;
    m_wheelGone = false;
    if (!IsConfigured())
    {
        LOG_ERROR("The wheel of fortune '%s' has no usable configuration", name.c_str());
        return;
    }
    const Ogre::SceneNode* wheel = CurrentWheel();
    if (!wheel)
    {
        LOG_ERROR("The wheel of fortune '%s' finds no scene node '%s'", name.c_str(), m_nodeName.c_str());
        return;
    }
    if (m_captureOrientation)
    {
        m_initialOrientation = wheel->getOrientation();
        m_captureOrientation = false;
    }
    int answer = 0;
    if (!MinigameServices::ReadLuaInteger(ANSWER, answer))
    {
        LOG_ERROR("The wheel of fortune '%s' finds no answer in _globals.gluecksrad", name.c_str());
        return;
    }
    m_wheelFound = true;
    // Taken around the colours before the 1 is subtracted, which would overflow the smallest int.
    const int colour = Wrapped(Wrapped(answer, m_colours) - 1, m_colours);
    if (answer < 1 || answer > m_colours)
        LOG_WARNING(
            "The wheel of fortune '%s' reads the answer %d, not a colour 1..%d: it counts as the colour %d",
            name.c_str(), answer, m_colours, colour + 1);
    Spin(colour);
}

void cl_MGFortune::Spin(int colour)
{
    if (!IsConfigured())
        return;
    // The node goes back to its start orientation below, so the count starts on the start field too, also
    // when a key breaks into a spin that has turned the wheel off it.
    m_wheelAngle = StartAngle();
    const int currentField = static_cast<int>(m_wheelAngle / m_fieldAngle);
    m_partialAngle = 0.0f;
    // Wide enough for any rounds: the field count is bounded at load. Without rounds a colour behind the
    // pointer is reached by turning on to its next field, as the wheel never turns back.
    const int colourOffset = colour - currentField % m_colours;
    const long long fields = static_cast<long long>(m_repeats) * m_colours * m_rounds + colourOffset +
                             (m_rounds == 0 && colourOffset < 0 ? m_colours : 0);
    m_fieldsToGo = static_cast<int>(
        std::clamp<long long>(fields, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    m_spinning = true;
    m_rolled = 0.0f;
    if (m_wheelFound)
        ShowRoll();
}

cl_MGFortune::Step cl_MGFortune::Advance(float dt)
{
    Step step;
    if (!m_spinning)
        return step;
    if (m_fieldsToGo > 0)
    {
        step.delta = std::min(static_cast<float>(m_fieldsToGo) * m_fieldAngle * m_speed * dt,
                              m_maxFieldSpeed * m_fieldAngle);
        // The count ends in the middle of the answer's field; an update that would turn beyond it (a long
        // frame at a fast wheel) stops there, or the wheel would stand on a later field.
        const float remaining = static_cast<float>(m_fieldsToGo) * m_fieldAngle - m_partialAngle;
        if (step.delta >= remaining)
        {
            step.delta = remaining;
            step.ticked = true;
            m_fieldsToGo = 0;
        }
        else if (m_partialAngle + step.delta < m_fieldAngle)
            m_partialAngle += step.delta;
        else
        {
            const int fields = static_cast<int>(step.delta / m_fieldAngle);
            m_fieldsToGo -= fields;
            const float rest = step.delta - static_cast<float>(fields) * m_fieldAngle;
            if (m_partialAngle + rest < m_fieldAngle)
                m_partialAngle += rest;
            else
            {
                m_partialAngle = m_partialAngle + rest - m_fieldAngle;
                step.ticked = true;
                --m_fieldsToGo;
            }
        }
        if (step.delta > 0.0f)
        {
            m_wheelAngle = std::fmod(m_wheelAngle + step.delta, Ogre::Math::TWO_PI);
        }
    }
    // A spin with no field to go (to the colour under the pointer, without rounds) stands at once.
    if (m_fieldsToGo <= 0)
    {
        m_spinning = false;
        m_wheelAngle = StartAngle();
        step.done = true;
    }
    return step;
}

bool cl_MGFortune::Update(float dt)
{
    CountCheat(false, dt);
    if (!m_wheelFound)
        return false;
    const Step step = Advance(dt);
    if (step.ticked)
        MinigameServices::PlaySound(TICK_SOUND);
    if (step.delta > 0.0f)
    {
        m_rolled = std::fmod(m_rolled + step.delta, Ogre::Math::TWO_PI);
        ShowRoll();
    }
    if (step.done)
        FireEvent("gameDone");
    return true;
}

Ogre::SceneNode* cl_MGFortune::CurrentWheel() const
{
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    Ogre::SceneManager* ogreScene = scenes ? scenes->GetOgreSceneManager() : nullptr;
    return ogreScene && ogreScene->hasSceneNode(m_nodeName) ? ogreScene->getSceneNode(m_nodeName) : nullptr;
}

void cl_MGFortune::ShowRoll()
{
    if (Ogre::SceneNode* wheel = CurrentWheel())
    {
        // The roll about the local z axis, as Node::roll turns it.
        wheel->setOrientation(m_initialOrientation *
                              Ogre::Quaternion(Ogre::Radian(m_rolled), Ogre::Vector3::UNIT_Z));
        return;
    }
    if (m_wheelGone)
        return;
    m_wheelGone = true;
    LOG_WARNING("The wheel of fortune '%s' (node '%s') went with its scene while it turned; the spin counts "
                "on without it",
                m_name.c_str(), m_nodeName.c_str());
}

void cl_MGFortune::KeyPressed(int key)
{
    if (key == KEY_ESCAPE)
    {
        if (cl_MinigameManager* minigames = cl_MinigameManager::GetInstance())
            minigames->StopMinigame();
    }
    else if (key >= KEY_1 && key <= KEY_4 && IsConfigured())
    {
        const int colour = Wrapped(key - KEY_1, m_colours);
        if (colour != key - KEY_1)
            LOG_WARNING(
                "The wheel of fortune '%s' (node '%s') has %d colours: the key %d counts as the colour %d",
                m_name.c_str(), m_nodeName.c_str(), m_colours, key - KEY_1 + 1, colour + 1);
        Spin(colour);
    }
}
