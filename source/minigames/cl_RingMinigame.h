#pragma once

#include "graphics/camera/cl_Shot.h"
#include "minigames/cl_Minigame.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;
class TurningRing;
class cl_Scene;

namespace Ogre
{
class SceneNode;
} // namespace Ogre

// What the symbol panel and the stone-wheel lock share: played in the current game scene on a backdrop
// and shot of their own, left through the screen's margin, clicked on "cm_" meshes (query mask 4, which
// also hits the floor: the hit's name is compared with the minigame's own objects).
class cl_RingMinigame : public cl_Minigame
{
public:
    // The leave pointer over the margin; the selected pointer over an object IsSelectable names.
    void MouseMoved(float x, float y) override;
    // Replaces the list with one "use" marker for the object that starts the check (when the scene has it).
    void GetHotspots(HotSpots& hotSpots) override;

    static constexpr unsigned QUERY_MASK = 4;
    // The id of the check marker, shared by both minigames.
    static constexpr const char* HOTSPOT_ID = "mg_stonewheels_startbutton";

protected:
    // Whether the pointer over the object of that name shows it can be clicked.
    virtual bool IsSelectable(const std::string& name) const = 0;
    // The object GetHotspots marks.
    virtual const std::string& GetCheckObject() const = 0;

    // Saves the scene's active backdrop and the camera's current shot, then shows backdrop and shot. Notes
    // the scene's build, whose nodes the run takes.
    void EnterView(const std::string& backdrop, const std::string& shot);
    // Shows the in-game overlays, the saved backdrop and shot again and clears the pointer's flags (the
    // wait flag too: an end during a turn would leave it set).
    void LeaveView();
    // The name of the nearest object under the point; "" for none.
    static std::string HitName(float x, float y);
    static void SetWaitPointer(bool wait);
    static cl_Scene* CurrentScene();
    // The game's OGRE scene node of that name; null (logged) when there is none.
    static Ogre::SceneNode* FindNode(const std::string& name);
    // The same as the current scene stands now; null, unlogged, for none.
    static Ogre::SceneNode* CurrentNode(const std::string& name);
    // Whether a load of the scene under the run made its nodes anew since EnterView or the last call, which
    // the address of a node cannot tell: the new one often lies where the old one lay.
    bool IsSceneBuiltAnew();
    // For such a load, which took the ring's node: the ring goes on with the node the scene made anew under
    // that name, from the same rest, showing steps at once (a turn in progress ends there). Null while the
    // scene has none.
    static void FollowNode(TurningRing& ring, const std::string& name, float steps);
    // The whitespace-separated integers of the element's first `symbols` child (0 for what is no number).
    static std::vector<int> ReadSymbols(const TiXmlElement& element);
    // The text of the first `name` element inside the element's first `scripts` child; "" for none.
    static std::string ReadScript(const TiXmlElement& element, const char* name);
    // The symbol stored in the Lua table (a `_globals` field) under id (Lua source); false when the table
    // or the entry is missing, or the id is empty.
    static bool ReadStoredSymbol(const std::string& table, const std::string& id, int& symbol);
    // Whether the node stands off the yaw stored with the entry's symbol: the scene made it anew since the
    // entry was written (after the room was left or a game loaded), as its file has it, unless the scene's
    // own script turned it back. False without a stored yaw.
    static bool IsMadeAnew(const std::string& table, const std::string& id, const Ogre::SceneNode& node);
    // Writes { degree, symbol } under id into the Lua table; nothing for an empty id.
    static void StoreSymbol(const std::string& table, const std::string& id, int degree, int symbol);
    // Logs a ring (kind: "wheel", "circle") of the minigame element whose id is empty: no entry of the Lua
    // table keeps its symbol.
    static void ReportMissingId(const TiXmlElement& minigame, const std::string& table, const char* kind,
                                const std::string& id, const std::string& nodeName);

private:
    std::string m_savedBackdrop;
    cl_Shot m_savedShot;
    bool m_viewSaved = false;
    std::uint64_t m_sceneSerial = 0;
};
