#pragma once

#include "minigames/LockLayout.h"
#include "minigames/LockPin.h"
#include "minigames/cl_SceneMinigame.h"

#include <OgreVector.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ogre
{
class ManualObject;
}

class cl_Backdrop;
class cl_IngameMenu;
class cl_Patch;
class cl_Scene;

// Lock picking (type word "lockpick"), played on the backdrop of a scene of its own: while a button is
// held, the pointer's movement moves a pick from the keyhole at the lock area's left edge through the holes
// of the barriers; pushing it up inside a hole lifts its barrier. Through the lock at the right edge it
// fires "win"; a press in the screen's border fires "lose". The lock is the layout of the game's
// difficulty (`_globals.difficulty`).
class cl_MGLockpick : public cl_SceneMinigame
{
public:
    static constexpr const char* PIN_NAME = "mg_lockpick_pin";

    cl_MGLockpick() = default;
    ~cl_MGLockpick() override;

    // While the pick is held it follows the pointer's movement; otherwise the pointer shows where a press
    // leaves (the border) or takes the pick (the lock area).
    void MouseMoved(float x, float y) override;
    // Any button: in the border "lose"; in the lock area the pick is taken and the pointer hidden.
    void MousePressed(float x, float y, int button) override;
    // Lets the pick go where it is and shows the pointer, with the look for where it stands.
    void MouseReleased(float x, float y, int button) override;
    // Lets go of a lock that went with its scene (logged), then counts the cheat window.
    bool Update(float dt) override;
    // The attribute `scene`, the sounds, the pick and barrier images and a layout per `barriers` element
    // (by its `mode`, 0 without); a layout of a mode read before is replaced.
    void LoadFromXml(const TiXmlElement* element) override;
    // Takes the layout of the difficulty, else the one of mode 0 (logged), and goes to the scene; when the
    // scene is current already, builds the lock at once. No pick can be taken before the lock is built. A
    // layout without width or height above 0 is logged: its pick can never be taken.
    void Start(const std::string& name) override;
    // Takes down the pick and the lock's patches, restores the pointer and the inventory row, and goes back
    // to the scene it came from.
    void End() override;
    // Builds the lock's patches on the scene's active backdrop and the pick at its start, and gives the
    // pointer the look for where it stands.
    void OnSceneReady(const std::string& name) override;

    // (x, y) turned by degrees.
    static Ogre::Vector2 RotateVector(const Ogre::Vector2& vector, float degrees);

    // The layout in use; null when none fits the difficulty.
    const LockLayout* GetCurrentLayout() const { return m_current; }
    const LockPin& GetPin() const { return m_pin; }
    bool IsGrabbed() const { return m_grabbed; }

private:
    void UpdatePointer(float x, float y);
    // Lets the pick go, when it is held, and shows the pointer.
    void ReleasePin();
    // Whether the lock built this run is still on the scene's active backdrop: a scene changed or loaded
    // again under the run has taken the backdrop and the lock's patches with it.
    bool IsLockShown() const;
    // False when the lock went with its scene: then (logged) its patches are forgotten, the pick is taken
    // down and let go, and no pick can be taken for the rest of the run.
    bool KeepsLock();
    void DragPin(float x, float y);
    void DrawPin();
    void BuildPinGeometry();
    void AddPinVertex(const Ogre::Vector2& position, float tu, float tv);
    void DestroyPin();
    void DestroyPatches();
    // The lock coordinates under the screen point; false without a scene and backdrop to cast on.
    bool ScreenToLock(float x, float y, Ogre::Vector2& lock) const;
    // Clip coordinates (-1..1, y up) of the lock point.
    Ogre::Vector2 LockToScreen(float u, float v) const;
    float LockHeightToScreen(float f) const;
    // Whether a press at the screen point takes the pick: over the lock, once this run's lock is built.
    bool CanTakePin(float x, float y) const;
    // Whether the lock point lies strictly inside the area.
    static bool InsideArea(const Ogre::Vector2& lock);
    void PlaySound(const std::string& id) const;

    std::string m_hitSound;
    std::string m_resetSound;
    std::string m_solvedSound;
    float m_pinWidth = 0.0f;
    std::string m_barrierTexture;
    float m_barrierOffset = 0.0f;
    float m_barrierWidth = 0.0f;
    float m_barrierHeight = 0.0f;
    std::map<int, std::unique_ptr<LockLayout>> m_layouts;

    bool m_grabbed = false;
    LockLayout* m_current = nullptr;
    LockPin m_pin;
    Ogre::ManualObject* m_pinObject = nullptr;
    // The patches this run made, on the backdrop that owns them.
    cl_Backdrop* m_backdrop = nullptr;
    std::uint64_t m_backdropSerial = 0;
    std::vector<const cl_Patch*> m_patches;
};
