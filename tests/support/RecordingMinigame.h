#pragma once

#include "minigames/cl_Minigame.h"

#include <functional>
#include <string>
#include <vector>

// A minigame that notes what reaches it as "<name> <operation> <arguments>", e.g. "puzzle key pressed 1"
// or "puzzle released 0.25 0.5 0". Its hotspots are those of m_hotSpots. It counts the cheat key and its
// window as every minigame does.
class RecordingMinigame final : public cl_Minigame
{
public:
    RecordingMinigame(const std::string& name, std::vector<std::string>& seen) : m_name(name), m_seen(seen) {}

    // Notes "start <name>", then runs m_onStart when set.
    void Start(const std::string& name) override;
    void Hide() override;
    void Show() override;
    // Notes "update <dt>" when m_noteUpdates is set, then runs m_onUpdate when set; false once m_done is set.
    bool Update(float dt) override;
    void KeyPressed(int key) override;
    void KeyReleased(int key) override;
    void MouseReleased(float x, float y, int button) override;
    void MouseMoved(float x, float y) override;
    void MousePressed(float x, float y, int button) override;
    void LoadFromXml(const TiXmlElement* element) override;
    void Reset() override;
    void GetHotspots(HotSpots& hotSpots) override;
    // Notes "end", or "end with logic" while its starting logic is still set, then runs m_onEnd when set.
    void End() override;

    HotSpots m_hotSpots;
    bool m_noteUpdates = false;
    bool m_done = false;
    std::function<void(RecordingMinigame&)> m_onStart;
    std::function<void(RecordingMinigame&)> m_onUpdate;
    std::function<void(RecordingMinigame&)> m_onEnd;

private:
    void Note(const std::string& what) { m_seen.push_back(m_name + " " + what); }

    std::string m_name;
    std::vector<std::string>& m_seen;
};
