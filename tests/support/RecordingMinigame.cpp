/*
 * Logs the calls a manager makes on a minigame into a list shared by reference, so that several
 * minigames can show their common order. Optional callbacks let a test act from inside start,
 * update and end, each after the call is noted.
 */
#include "support/RecordingMinigame.h"

#include <tinyxml.h>

#include <sstream>

void RecordingMinigame::Start(const std::string& name)
{
    Note("start " + name);
    if (m_onStart)
        m_onStart(*this);
}

void RecordingMinigame::Hide()
{
    Note("hide");
}

void RecordingMinigame::Show()
{
    Note("show");
}

bool RecordingMinigame::Update(float dt)
{
    if (m_noteUpdates)
    {
        std::ostringstream text;
        // A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
        text << "update " << dt;
        Note(text.str());
    }
    const bool goesOn = cl_Minigame::Update(dt);
    if (m_onUpdate)
        m_onUpdate(*this);
    // m_done is read after the callback, so a callback that sets it ends the minigame in this same
    // update. The base class can end it as well.
    return goesOn && !m_done;
}

void RecordingMinigame::KeyPressed(int key)
{
    Note("key pressed " + std::to_string(key));
}

void RecordingMinigame::KeyReleased(int key)
{
    Note("key released " + std::to_string(key));
    // Passed on so that the base class handles the release as well as the note.
    cl_Minigame::KeyReleased(key);
}

void RecordingMinigame::MouseReleased(float x, float y, int button)
{
    std::ostringstream text;
    text << "released " << x << ' ' << y << ' ' << button;
    Note(text.str());
}

void RecordingMinigame::MouseMoved(float x, float y)
{
    std::ostringstream text;
    text << "moved " << x << ' ' << y;
    Note(text.str());
}

void RecordingMinigame::MousePressed(float x, float y, int button)
{
    std::ostringstream text;
    text << "pressed " << x << ' ' << y << ' ' << button;
    Note(text.str());
}

void RecordingMinigame::LoadFromXml(const TiXmlElement* element)
{
    const char* type = element->Attribute("type");
    Note(std::string("load ") + (type ? type : ""));
}

void RecordingMinigame::Reset()
{
    Note("reset");
}

void RecordingMinigame::GetHotspots(HotSpots& hotSpots)
{
    // Appends, leaving hotspots already in the list alone.
    hotSpots.insert(hotSpots.end(), m_hotSpots.begin(), m_hotSpots.end());
}

void RecordingMinigame::End()
{
    Note(GetStartingLogic() ? "end with logic" : "end");
    if (m_onEnd)
        m_onEnd(*this);
}
