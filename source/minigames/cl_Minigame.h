#pragma once

#include "graphics/scene/HotSpot.h"

#include <string>

class TiXmlElement;
class cl_AssetLogic;

// A minigame: a self-contained game shown over or instead of the scene (splash screens, puzzles, the
// credits). The minigame manager owns one object per registered name, starts one at a time, gives it the
// "minigame" game time and ends it; its outcome goes as event words to the state chart of the asset logic
// that started it. Every operation may find the minigame ended under it by its own FireEvent (a chart that
// stops or starts a minigame): check IsRunning() after each FireEvent before touching what End tears down.
class cl_Minigame
{
public:
    // Three releases of this key inside the cheat window fire "_cheat" (the same key in every minigame).
    static constexpr int CHEAT_KEY = 0x58; // OIS::KC_F12
    // Escape, which leaves or ends most minigames (OIS::KC_ESCAPE).
    static constexpr int KEY_ESCAPE = 1;

    virtual ~cl_Minigame() = default;

    // The application left game mode while this minigame runs (the main menu is shown) / entered it again.
    virtual void Hide() {}
    virtual void Show() {}
    // Once a frame with the "minigame" group's time (at most 0.1 s); false ends the minigame. The default
    // counts the cheat window and goes on.
    virtual bool Update(float dt);
    // x, y: the pointer normalised to the viewport, 0..1 from the left and from the top. Moves and presses
    // come from the GUI system (button as OIS numbers it: 0 left, 1 right, 2 middle); releases from the
    // application, only the left (0) and right (1) button, instead of the game's own click handling.
    virtual void MouseMoved(float /*x*/, float /*y*/) {}
    virtual void MousePressed(float /*x*/, float /*y*/, int /*button*/) {}
    virtual void MouseReleased(float /*x*/, float /*y*/, int /*button*/) {}
    // OIS key codes; presses come after the application's own Escape handling. The default release counts
    // the cheat key.
    virtual void KeyPressed(int /*key*/) {}
    virtual void KeyReleased(int key);
    // The minigame's `minigame` element (not null), after Reset when the element is read again.
    virtual void LoadFromXml(const TiXmlElement* /*element*/) {}
    virtual void Reset() {}
    // Every frame while hotspot hints are on: hotSpots holds the scene's; a minigame with markers of its own
    // appends them (or clears the list first).
    virtual void GetHotspots(HotSpots& /*hotSpots*/) {}
    // keyReleased: one release of the cheat key, the third in the window fires "_cheat"; otherwise dt goes
    // to the window's timer, which resets the count past 2.6 s.
    virtual void CountCheat(bool keyReleased, float dt);
    // name: the name it was started under (also when "default" stands in for an unknown one).
    virtual void Start(const std::string& /*name*/) {}
    // Removes everything Start built and restores what it changed; the starting logic is still set.
    virtual void End() {}
    // The game this minigame runs in is closing (a game over, a load, a chapter start) and End comes next:
    // what End would give back to that game must stay as it is. The default has nothing to keep.
    virtual void KeepClosingGameAtEnd() {}

    // Sends the word to the starting logic's state chart, which reacts at once; nothing without a logic or
    // without a chart.
    void FireEvent(const std::string& word);
    // FireEvent, then whether this run goes on: not when the chart ended the minigame on the word, nor when
    // it started it afresh (what the run built is freed then).
    bool FireEventAndGoOn(const std::string& word);
    // Runs the Lua text of the minigame's data, then whether this run goes on, as FireEventAndGoOn.
    bool RunLuaAndGoOn(const std::string& script);

    // Set by the manager before Start, cleared after End; not owned, may be null.
    void SetStartingLogic(cl_AssetLogic* logic) { m_startingLogic = logic; }
    cl_AssetLogic* GetStartingLogic() const { return m_startingLogic; }
    // Starts the cheat window afresh (the manager does so after every Start).
    void ResetCheat();
    // The manager counts every start before it calls Start.
    void CountStart() { ++m_starts; }
    // Whether the manager runs this minigame now: false once it has been ended, also from inside one of
    // its own operations.
    bool IsRunning() const;

protected:
    float m_cheatTimer = 0.0f;
    int m_cheatCount = 0;
    cl_AssetLogic* m_startingLogic = nullptr;

private:
    int m_starts = 0;
};
