/*
 * Joins a ring puzzle to whichever scene is loaded at the moment: scene, camera and menu are
 * fetched afresh for each use, and a null one is skipped. EnterView saves the view and LeaveView
 * puts it back only if that save was made. Mouse hits travel as object names, which the derived
 * minigame judges through IsSelectable. A ring's place outlives the run as a Lua entry of degree
 * and symbol, written and read by running small pieces of Lua source.
 */
#include "minigames/cl_RingMinigame.h"

#include "common/LogCall.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_IngameMenu.h"
#include "minigames/MinigameScene.h"
#include "minigames/MinigameServices.h"
#include "minigames/TurningRing.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>
#include <OgreString.h>
#include <OgreStringConverter.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// The integer field of the entry under id (Lua source) in the Lua table; false when any of them is missing.
bool ReadStoredField(const std::string& table, const std::string& id, const char* field, int& value)
{
    // An empty id would make the chunk no Lua at all; the load has told the author.
    if (id.empty())
        return false;
    // The id is pasted in as Lua source: table "t" and id "3" give t[3], so a string key must
    // bring its own quotes.
    const std::string entry = table + "[" + id + "]";
    // The nil tests come first because indexing a nil table or entry is an error in Lua; with
    // either missing the chunk ends without returning a value.
    return MinigameServices::ReadLuaInteger("if " + table + " ~= nil and " + entry + " ~= nil then return " +
                                                entry + "." + field + " end",
                                            value);
}

// Whether two yaws in whole degrees, each truncated, name one orientation (-180 is 180).
bool SameYaw(int a, int b)
{
    // 179 and -180 differ by 359, and the shorter way round is 1, so they match; 90 and 92 differ
    // by 2 and do not. The one degree of slack is for truncation, where 89.99 becomes 89.
    const int difference = std::abs(a - b) % 360;
    return std::min(difference, 360 - difference) <= 1;
}

cl_IngameMenu* RingMenu()
{
    cl_GUISystem* gui = cl_GUISystem::GetInstance();
    return gui ? &gui->GetIngameMenu() : nullptr;
}
} // namespace

cl_Scene* cl_RingMinigame::CurrentScene()
{
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    return scenes ? scenes->GetLoadedScene() : nullptr;
}

void cl_RingMinigame::MouseMoved(float x, float y)
{
    cl_IngameMenu* menu = RingMenu();
    if (!menu)
        return;
    menu->m_pointerFlags.leave = cl_Scene::IsInViewportMargin(x, y);
    menu->UpdateMousePointer();
    const std::string hit = HitName(x, y);
    // Written on every move, so the flag also goes out when the pointer leaves an object.
    // IsSelectable is not asked about an empty name.
    menu->m_pointerFlags.selected = !hit.empty() && IsSelectable(hit);
    menu->UpdateMousePointer();
}

void cl_RingMinigame::GetHotspots(HotSpots& hotSpots)
{
    // Cleared before the lookups, so a failure in one of them leaves an empty list rather than old
    // markers.
    hotSpots.clear();
    const cl_Scene* scene = CurrentScene();
    const Ogre::Entity* object = scene ? scene->FindClickObject(GetCheckObject()) : nullptr;
    Ogre::Vector2 screen;
    if (!object || !object->getParentSceneNode() ||
        !scene->WorldToScreen(object->getParentSceneNode()->_getDerivedPosition(), true, screen))
        return;
    HotSpot spot;
    spot.x = screen.x;
    spot.y = screen.y;
    spot.interactionMode = "use";
    spot.id = HOTSPOT_ID;
    hotSpots.push_back(spot);
}

void cl_RingMinigame::EnterView(const std::string& backdrop, const std::string& shot)
{
    // The result is dropped: the call only sets the mark that IsSceneBuiltAnew later compares
    // with.
    MinigameScene::NoteBuild(m_sceneSerial);
    cl_Scene* scene = CurrentScene();
    cl_Camera* camera = cl_Camera::GetInstance();
    // Without both scene and camera neither is changed, and LeaveView then has nothing to restore.
    m_viewSaved = scene && camera;
    if (!m_viewSaved)
        return;
    // Must precede the two activations, or the minigame's own view would be saved as the one to
    // return to.
    m_savedBackdrop = scene->GetActiveBackdropName();
    m_savedShot = camera->GetShot("current");
    scene->ActivateBackdrop(backdrop);
    camera->ActivateShot(shot);
}

void cl_RingMinigame::LeaveView()
{
    if (cl_IngameMenu* menu = RingMenu())
    {
        // The pointer and menu are reset even when no view was saved.
        menu->m_pointerFlags.selected = false;
        menu->m_pointerFlags.leave = false;
        menu->m_pointerFlags.wait = false;
        menu->UpdateMousePointer();
        menu->Show();
    }
    if (!m_viewSaved)
        return;
    // Dropped before restoring, so a second call does not force the old view on the scene again.
    m_viewSaved = false;
    if (cl_Scene* scene = CurrentScene())
        scene->ActivateBackdrop(m_savedBackdrop);
    if (cl_Camera* camera = cl_Camera::GetInstance())
        camera->ApplyShot(m_savedShot);
}

std::string cl_RingMinigame::HitName(float x, float y)
{
    const cl_Scene* scene = CurrentScene();
    if (!scene)
        return std::string();
    const RaycastResult hit = scene->RayQuery(x, y, QUERY_MASK);
    return hit.hit && hit.object ? hit.object->getName() : std::string();
}

void cl_RingMinigame::SetWaitPointer(bool wait)
{
    if (cl_IngameMenu* menu = RingMenu())
    {
        menu->m_pointerFlags.wait = wait;
        menu->UpdateMousePointer();
    }
}

Ogre::SceneNode* cl_RingMinigame::FindNode(const std::string& name)
{
    const cl_Scene* scene = CurrentScene();
    Ogre::SceneNode* node = scene ? scene->GetSceneNode(name) : nullptr;
    if (!node)
        LOG_ERROR("The minigame finds no scene node '%s'.", name.c_str());
    return node;
}

Ogre::SceneNode* cl_RingMinigame::CurrentNode(const std::string& name)
{
    const cl_Scene* scene = CurrentScene();
    // A scene whose GetSceneManager is null counts as one without nodes.
    return scene && scene->GetSceneManager() ? scene->GetSceneNode(name) : nullptr;
}

bool cl_RingMinigame::IsSceneBuiltAnew()
{
    // Asking also moves the mark, so one load is reported once: on that single true the caller has
    // to renew all its rings.
    return MinigameScene::NoteBuild(m_sceneSerial);
}

void cl_RingMinigame::FollowNode(TurningRing& ring, const std::string& name, float steps)
{
    // The node goes in first so that Snap poses the new one, not the one the load took away.
    ring.SetNode(CurrentNode(name));
    ring.Snap(steps);
}

std::vector<int> cl_RingMinigame::ReadSymbols(const TiXmlElement& element)
{
    std::vector<int> symbols;
    const TiXmlElement* text = element.FirstChildElement("symbols");
    if (!text || !text->GetText())
        return symbols;
    // A part that is no number keeps its place as 0, so "3 x 5" gives 3, 0, 5 and later symbols do
    // not shift.
    for (const std::string& part : Ogre::StringUtil::split(text->GetText()))
        symbols.push_back(Ogre::StringConverter::parseInt(part, 0));
    return symbols;
}

std::string cl_RingMinigame::ReadScript(const TiXmlElement& element, const char* name)
{
    const TiXmlElement* scripts = element.FirstChildElement("scripts");
    const TiXmlElement* script = scripts ? scripts->FirstChildElement(name) : nullptr;
    // TinyXML's GetText is null for an element without text, and a std::string must not be built
    // from null.
    return script && script->GetText() ? script->GetText() : "";
}

bool cl_RingMinigame::ReadStoredSymbol(const std::string& table, const std::string& id, int& symbol)
{
    return ReadStoredField(table, id, "symbol", symbol);
}

bool cl_RingMinigame::IsMadeAnew(const std::string& table, const std::string& id, const Ogre::SceneNode& node)
{
    int degree = 0;
    // With 90 stored, a node at 0 counts as made anew and one at 89 does not.
    return ReadStoredField(table, id, "degree", degree) &&
           !SameYaw(TurningRing::YawDegrees(node.getOrientation()), degree);
}

void cl_RingMinigame::StoreSymbol(const std::string& table, const std::string& id, int degree, int symbol)
{
    if (id.empty())
        return;
    const std::string entry = table + "[" + id + "]";
    // The entry must be a table before its fields can be set, while the outer table has to exist
    // already. For t[3], degree 90 and symbol 2 this runs t[3] = {}, t[3].degree = 90 and
    // t[3].symbol = 2.
    MinigameServices::RunLua(entry + " = {}");
    MinigameServices::RunLua(entry + ".degree = " + std::to_string(degree));
    MinigameServices::RunLua(entry + ".symbol = " + std::to_string(symbol));
}

void cl_RingMinigame::ReportMissingId(const TiXmlElement& minigame, const std::string& table,
                                      const char* kind, const std::string& id, const std::string& nodeName)
{
    if (!id.empty())
        return;
    const char* name = minigame.Attribute("name");
    // Attribute gives null for a missing name, which must not reach %s.
    LOG_ERROR("The minigame '%s': its %s on the node '%s' has no id, so %s keeps no symbol for it.",
              name ? name : "", kind, nodeName.c_str(), table.c_str());
}
