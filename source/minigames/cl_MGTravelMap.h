#pragma once

#include "minigames/cl_Minigame.h"

#include <OgreVector2.h>

#include <cstdint>
#include <string>

class cl_Backdrop;

// Draws a journey's route on the current scene's backdrop (a map): while the airship icon item moves,
// driven by the game's animations, a small patch is left behind each time it has travelled the distance.
// It fires nothing and never ends by itself; its patches stay on the map, the route flown, until the scene
// goes with its backdrop.
class cl_MGTravelMap : public cl_Minigame
{
public:
    // The icon item and the bone whose place on the map the trail follows.
    static constexpr const char* ICON_ITEM = "ao_luftschiff_icon";
    static constexpr const char* ICON_BONE = "Bone01";

    // <patch name="trail.png" width= height= distance=/>; no patch element: nothing read.
    void LoadFromXml(const TiXmlElement* element) override;
    // Takes the active backdrop and the icon (both logged when missing: then no trail) and places the
    // first patch at the icon, or where it first comes onto the map. A patch without width or height above 0
    // is logged: the trail shows nothing.
    void Start(const std::string& name) override;
    // A patch where the icon is when it has moved the distance since the last one, none while it is off the
    // map (logged once a run); no more once the backdrop went with its scene (logged). No cheat window.
    bool Update(float dt) override;
    // Stops following the icon; the trail stays.
    void End() override;

    // Whether the icon, now at position, has come far enough from the last patch for the next.
    static bool IsFarEnough(const Ogre::Vector2& last, const Ogre::Vector2& position, float distance);
    // The patches this run has placed.
    size_t GetTrailLength() const { return m_trailLength; }

protected:
    // Whether the icon item is there; false (logged) when it is not.
    virtual bool FindIcon(const std::string& name);
    // The icon's bone in the scene (zero when its puppet lacks it); false when there is no icon item. The
    // item is looked up at each call: the game may remove it, or build it anew, under the run.
    virtual bool IconWorldPosition(Ogre::Vector3& position) const;
    // The icon's bone projected onto the backdrop's plane, in backdrop coordinates; false when it has no
    // place there: no icon item, behind the backdrop's camera or (all but) in its plane.
    virtual bool IconPosition(Ogre::Vector2& position) const;

private:
    // The current scene's active backdrop and camera; false (logged) when there is none.
    bool FindMap(const std::string& name);
    // Whether the run's backdrop is still the current scene's: a scene changed or loaded again under the
    // run has taken it and the patches with it.
    bool IsMapShown() const;
    // A patch where the icon is, the first or when it has moved the distance since the last one; an icon
    // gone or off the map is logged once a run and left without one.
    void FollowIcon();
    // A patch centred on the point.
    void AddPatch(const Ogre::Vector2& centre);

    std::string m_patchName;
    float m_patchWidth = 0.0f;
    float m_patchHeight = 0.0f;
    float m_distance = 0.0f;

    // Run state, none owned.
    cl_Backdrop* m_backdrop = nullptr;
    std::string m_backdropName;
    std::uint64_t m_backdropSerial = 0;
    bool m_drawing = false;
    Ogre::Vector2 m_last = Ogre::Vector2::ZERO;
    bool m_hasLast = false; // a patch has been placed at m_last
    bool m_warnedOffMap = false;
    size_t m_trailLength = 0;
};
