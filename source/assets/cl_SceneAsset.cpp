/*
 * Stores who and what stands in a scene directly as child elements of one game-state element, and
 * tells listeners when that changes. Items and characters run through the same Place and Remove
 * code; a Placement record supplies the element name, the id attribute and the listener methods to
 * call. No second copy of the placements is kept, so each getter walks the tree afresh. m_state is
 * a borrowed pointer that only BindState sets, so the other methods depend on that call having
 * come first.
 */
#include "assets/cl_SceneAsset.h"

#include "assets/ISceneStateListener.h"
#include "assets/cl_GameState.h"
#include "common/XmlHelpers.h"

#include <tinyxml.h>

#include <memory>

// Pointers to member functions let Place and Remove call the right notification without asking
// whether they handle an item or a character. The parameter order of `moved` is id, old location,
// new location.
struct cl_SceneAsset::Placement
{
    const char* element;
    const char* idAttribute;
    void (ISceneStateListener::*entered)(const TiXmlElement&);
    void (ISceneStateListener::*left)(const TiXmlElement&);
    void (ISceneStateListener::*moved)(const std::string&, const std::string&, const std::string&);
};

const cl_SceneAsset::Placement cl_SceneAsset::SCENE_OBJECT{
    "sceneobject", "itemref", &ISceneStateListener::NotifyItemEntered, &ISceneStateListener::NotifyItemLeft,
    &ISceneStateListener::NotifyItemMoved};
const cl_SceneAsset::Placement cl_SceneAsset::PUPPET{
    "puppet", "characterref", &ISceneStateListener::NotifyCharacterEntered,
    &ISceneStateListener::NotifyCharacterLeft, &ISceneStateListener::NotifyCharacterMoved};

namespace
{
const char* const ATMO_OBJECT = "atmoobject";
const char* const NAV_MESH = "navmesh";
const char* const LOCATION = "locationref";
} // namespace

std::string cl_SceneAsset::GetType() const
{
    return "scene";
}

void cl_SceneAsset::SaveState(cl_GameState* gameState)
{
    cl_Asset::SaveState(gameState);
    m_listeners.Tell([](ISceneStateListener& listener) { listener.NotifySavePlacements(); });
}

void cl_SceneAsset::BindState(cl_GameState* gameState)
{
    // The order matters: Despawn goes out before m_state is replaced, and Spawn only after the
    // element and the base class are bound, so a spawning listener reads the new placements. Spawn
    // is also told after unbinding, when the getters give empty lists.
    m_listeners.Tell([](ISceneStateListener& listener) { listener.NotifyDespawn(); });
    m_state = gameState ? gameState->GetSceneState(GetId()) : nullptr;
    cl_Asset::BindState(gameState);
    m_listeners.Tell([](ISceneStateListener& listener) { listener.NotifySpawn(); });
}

void cl_SceneAsset::AddSceneStateListener(ISceneStateListener* listener)
{
    m_listeners.Add(listener);
}

void cl_SceneAsset::RemoveSceneStateListener(ISceneStateListener* listener)
{
    m_listeners.Remove(listener);
}

void cl_SceneAsset::GetSceneObjects(std::vector<const TiXmlElement*>& sceneObjects) const
{
    GetChildren(SCENE_OBJECT.element, sceneObjects);
}

void cl_SceneAsset::GetPuppets(std::vector<const TiXmlElement*>& puppets) const
{
    GetChildren(PUPPET.element, puppets);
}

void cl_SceneAsset::GetAtmoObjects(std::vector<const TiXmlElement*>& atmoObjects) const
{
    GetChildren(ATMO_OBJECT, atmoObjects);
}

void cl_SceneAsset::AddSceneObject(const std::string& itemId, const std::string& locationId)
{
    Place(SCENE_OBJECT, itemId, locationId, true);
}

void cl_SceneAsset::AddPuppet(const std::string& characterId, const std::string& locationId, bool notify)
{
    Place(PUPPET, characterId, locationId, notify);
}

void cl_SceneAsset::RemoveSceneObject(const std::string& itemId)
{
    Remove(SCENE_OBJECT, itemId, true);
}

void cl_SceneAsset::RemovePuppet(const std::string& characterId, bool notify)
{
    Remove(PUPPET, characterId, notify);
}

std::string cl_SceneAsset::FindObjectLocation(const std::string& id) const
{
    if (!m_state)
        return std::string();
    // The first match ends the search: an item element without a location gives an empty string,
    // and the puppets are not tried.
    for (const Placement* kind : {&SCENE_OBJECT, &PUPPET})
    {
        if (const TiXmlElement* placed =
                FindChildWithAttribute(*m_state, kind->element, kind->idAttribute, id))
            return AttributeOrEmpty(*placed, LOCATION);
    }
    return std::string();
}

TiXmlElement* cl_SceneAsset::AddAtmoObject(const std::string& itemId)
{
    if (!m_state)
        return nullptr;
    // A repeated call gives back the element already there, so attributes set on it earlier
    // survive.
    if (TiXmlElement* kept = FindChildWithAttribute(*m_state, ATMO_OBJECT, "itemref", itemId))
        return kept;
    TiXmlElement* atmoObject = AppendChild(*m_state, ATMO_OBJECT);
    atmoObject->SetAttribute("itemref", itemId);
    return atmoObject;
}

void cl_SceneAsset::RemoveAtmoObjects()
{
    if (!m_state)
        return;
    // RemoveChild deletes the element, so the loop asks for the first one again instead of
    // stepping on from a freed sibling.
    while (TiXmlElement* atmoObject = m_state->FirstChildElement(ATMO_OBJECT))
        m_state->RemoveChild(atmoObject);
}

void cl_SceneAsset::SetNavMesh(const std::string& navMeshId)
{
    if (!m_state)
        return;
    TiXmlElement* navMesh = m_state->FirstChildElement(NAV_MESH);
    if (!navMesh)
        navMesh = AppendChild(*m_state, NAV_MESH);
    navMesh->SetAttribute("navmeshref", navMeshId);
}

std::string cl_SceneAsset::GetNavMesh() const
{
    const TiXmlElement* navMesh = m_state ? m_state->FirstChildElement(NAV_MESH) : nullptr;
    return navMesh ? AttributeOrEmpty(*navMesh, "navmeshref") : std::string();
}

void cl_SceneAsset::GetChildren(const char* name, std::vector<const TiXmlElement*>& children) const
{
    // Clearing comes before the check for a state, so an unbound scene also empties the caller's
    // list. The collected pointers dangle once their elements are removed.
    children.clear();
    for (const TiXmlElement* child = m_state ? m_state->FirstChildElement(name) : nullptr; child;
         child = child->NextSiblingElement(name))
        children.push_back(child);
}

// Keeps one element per id by searching before appending. Placing "lamp" at "table" appends an
// element and tells `entered`; placing it at "shelf" next rewrites that element and tells `moved`
// with "lamp", "table", "shelf". Placing it at "shelf" again still tells `moved`, with both
// locations equal.
void cl_SceneAsset::Place(const Placement& kind, const std::string& id, const std::string& locationId,
                          bool notify)
{
    if (!m_state)
        return;
    if (TiXmlElement* placed = FindChildWithAttribute(*m_state, kind.element, kind.idAttribute, id))
    {
        // Read before the next line overwrites it, since listeners need the old location too.
        const std::string oldLocation = AttributeOrEmpty(*placed, LOCATION);
        placed->SetAttribute(LOCATION, locationId);
        if (notify)
            m_listeners.Tell([&](ISceneStateListener& listener)
                             { (listener.*kind.moved)(id, oldLocation, locationId); });
        return;
    }
    // Both attributes are set before the copy is taken, so listeners receive a complete placement.
    TiXmlElement* placed = AppendChild(*m_state, kind.element);
    placed->SetAttribute(kind.idAttribute, id);
    placed->SetAttribute(LOCATION, locationId);
    if (!notify)
        return;
    // The listeners get a copy: one of them may remove the placement, and the element with it.
    const TiXmlElement copy(*placed);
    m_listeners.Tell([&](ISceneStateListener& listener) { (listener.*kind.entered)(copy); });
}

void cl_SceneAsset::Remove(const Placement& kind, const std::string& id, bool notify)
{
    TiXmlElement* placed =
        m_state ? FindChildWithAttribute(*m_state, kind.element, kind.idAttribute, id) : nullptr;
    if (!placed)
        return;
    // The listeners get a copy: the element itself is deleted with its removal.
    const TiXmlElement copy(*placed);
    // Removal comes before the notification, so a listener that queries the scene no longer finds
    // this element.
    m_state->RemoveChild(placed);
    if (notify)
        m_listeners.Tell([&](ISceneStateListener& listener) { (listener.*kind.left)(copy); });
}
