#pragma once

#include "minigames/cl_Minigame.h"
#include "sound/IMixerCallback.h"

#include <OgreQuaternion.h>

#include <cstdint>
#include <string>

namespace Ogre
{
class SceneNode;
}

// The symbol lock (type word "symbollock"), played in the current scene: three rollers ("links", "mitte",
// "rechts") of eight positions, each rolled by a press on its up or down object. A roll that ends with
// every roller at OPEN_COMBINATION plays the open sound; its end fires "win" (at once when it cannot play).
// The note lying by the lock can be taken ("zettel"); Escape or a press in the border fires "lose". The
// positions live only in Lua (`_globals.mg_symbollock_<roller>`), so other scripts may set them too.
class cl_MGSymbolLock : public cl_Minigame, public IMixerCallback
{
public:
    static constexpr int ROLLER_COUNT = 3;
    static constexpr int POSITIONS = 8;
    // The positions of "links", "mitte" and "rechts" that open the lock.
    static constexpr int OPEN_COMBINATION[ROLLER_COUNT] = {3, 5, 1};
    static const char* const ROLLERS[ROLLER_COUNT];

    cl_MGSymbolLock() = default;
    // A still playing open sound no longer calls back.
    ~cl_MGSymbolLock() override;
    cl_MGSymbolLock(const cl_MGSymbolLock&) = delete;
    cl_MGSymbolLock& operator=(const cl_MGSymbolLock&) = delete;

    // Rolls the rolling roller by 90 degrees a second; a roll is exactly 45 degrees, after which every
    // roller is put on its position and the code is checked. A load of the scene under the run, which made
    // the rollers anew on their rest, shows them where they stand first (the rolling one part of the way),
    // their click objects hung up again and the note gone when it was taken. Always true (no cheat window).
    bool Update(float dt) override;
    // The pointer shows leave in the border, take over the note, use over a roller.
    void MouseMoved(float x, float y) override;
    // Skips a foreground sequence; else, while no roll runs, "lose" in the border or the object under the
    // point acts (ClickObject).
    void MousePressed(float x, float y, int button) override;
    // Escape fires "lose" while no roll runs.
    void KeyPressed(int key) override;
    // The `sounds` element's `up`, `down` and `open` ids; missing ones are logged and stay empty.
    void LoadFromXml(const TiXmlElement* element) override;
    // Only the note while it can be taken (the list is emptied first).
    void GetHotspots(HotSpots& hotSpots) override;
    // Turns the rollers to their positions from Lua, looks whether the note lies there and hangs up the
    // click objects.
    void Start(const std::string& name) override;
    // The open sound under way no longer calls back; the inventory row and the pointer come back. The
    // scene keeps the rollers as they stand, one cut short in its roll on its position.
    void End() override;

    // "win" for the open sound of the last roll to the open combination.
    void PlaybackFinished(int id, int stopped) override;

    // What a press on the named object does: the note is taken, a roller rolls up or down.
    void ClickObject(const std::string& object);

    // The position 0..7 of the roller in Lua (a number outside taken modulo 8, as the roller shows it); 0
    // when Lua has none.
    static int GetRollerPosition(const std::string& roller);

    bool IsRolling() const { return m_rolling; }
    bool IsNoteAvailable() const { return m_noteAvailable; }
    int GetOpenPlayback() const { return m_openPlayback; }

private:
    struct Roller
    {
        Ogre::SceneNode* node = nullptr;
        // The node's orientation at position 0, taken when the scene's build is first seen.
        Ogre::Quaternion rest;
    };

    static bool HasRollerPosition(const std::string& roller);
    static void SetRollerPosition(const std::string& roller, int position);
    static void StepRoller(const std::string& roller, int step);
    void StartRoll(int roller, bool reverse);
    void CheckCode();
    void TakeNote();
    void RestoreRollers();
    // Puts each roller Lua has a position for on it, a rolling one short of it by what is left of the roll.
    // builtAnew: the scene's nodes are of a build not seen before, each showing its rest.
    void ShowRollers(bool builtAnew);
    void UpdateNoteState();
    void AttachClickObjects() const;
    void ForgetOpenPlayback();
    void PlaySound(const std::string& id) const;

    Roller m_rollers[ROLLER_COUNT];
    // The build of the scene the rollers' nodes come from.
    std::uint64_t m_sceneSerial = 0;
    int m_rollingRoller = 0; // while m_rolling
    bool m_rolling = false;
    bool m_reverse = false;
    float m_rolledAngle = 0.0f;
    float m_rollSpeed = 90.0f;
    bool m_noteAvailable = false;
    std::string m_upSound;
    std::string m_downSound;
    std::string m_openSound;
    int m_openPlayback = 0;
};
