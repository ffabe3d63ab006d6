/*
 * Keeps the nodes, entities, lights, backdrops and navmeshes of one scene and ties them to its
 * scene asset, which holds the state. Activate preloads, registers as the asset's listener, spawns
 * what the asset lists and hands a navmesh to the characters; Deactivate takes this back and saves
 * free placements on the way. In between, the Notify methods bring items, characters and click
 * objects in line with changes of the state. Picking shares one ray query and reads the item id
 * from the entity hit. The Destroy methods remove what was recorded while the scene was built.
 */
#include "graphics/scene/cl_Scene.h"

#include "assets/cl_CharacterPool.h"
#include "assets/cl_GameState.h"
#include "assets/cl_ItemAsset.h"
#include "assets/cl_ItemPool.h"
#include "assets/cl_PoolManager.h"
#include "assets/cl_SceneAsset.h"
#include "assets/cl_ScenePool.h"
#include "common/ElementCopy.h"
#include "common/LogCall.h"
#include "common/MeshHelpers.h"
#include "common/Orientation.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/cl_GameTime.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/backdrop/cl_Patch.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/scene/cl_SceneManager.h"
#include "graphics/scene/cl_SceneObject.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_IngameMenu.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <OgreWireBoundingBox.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
const char* const ROOT_NODE = "_game";
const char* const SPAWN_POINT = "sp_";
const char* const NODE_VISUALISER = "sceneNodeVis";
const Ogre::uint8 VISUALISER_RENDER_QUEUE = 100;
const char* const CLICK_OBJECT_PREFIX = "co_";
// What RayQueryEntities meets: click objects and walkable geometry.
const uint32_t PICK_MASK = cl_Scene::QUERY_CLICK_OBJECT | 2;
// The share of the viewport's width and height that makes its exit border.
const float EXIT_MARGIN = 0.05f;
// The builds of scenes so far.
std::uint64_t g_sceneBuilds = 0;

cl_ItemManager* Items()
{
    return cl_ItemManager::GetInstance();
}

cl_CharacterManager* Characters()
{
    return cl_CharacterManager::GetInstance();
}

// The current character for "" and "avatar", else the character of that id; null for none.
cl_Character* FindCharacter(const std::string& name)
{
    if (name.empty() || name == "avatar")
    {
        const cl_GameComponents* hub = cl_GameComponents::GetInstance();
        return hub ? hub->GetCurrentCharacter() : nullptr;
    }
    const cl_CharacterManager* characters = Characters();
    return characters ? characters->GetCharacter(name) : nullptr;
}

// The (reference, location) pairs of a list of state entries, read before anything acts on them: placing
// an object may edit the state the entries belong to.
std::vector<std::pair<std::string, std::string>> Placements(const std::vector<const TiXmlElement*>& entries,
                                                            const char* reference)
{
    std::vector<std::pair<std::string, std::string>> placements;
    for (const TiXmlElement* entry : entries)
        placements.emplace_back(AttributeOrEmpty(*entry, reference), AttributeOrEmpty(*entry, "locationref"));
    return placements;
}

// The asset of that id in the pool when it is an item or character that allows interaction; else null.
cl_ItemAsset* FindInteractive(const cl_AssetPool* pool, const std::string& id)
{
    // The cast also turns away assets in the pool that are neither item nor character; an empty id
    // is not looked up.
    auto* asset = pool && !id.empty() ? dynamic_cast<cl_ItemAsset*>(pool->FindAsset(id)) : nullptr;
    return asset && asset->AllowsInteraction() ? asset : nullptr;
}

cl_ItemAsset* FindInteractiveItem(const std::string& id)
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    return pools ? FindInteractive(pools->GetItemPool(), id) : nullptr;
}

cl_ItemAsset* FindInteractiveCharacter(const std::string& id)
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    return pools ? FindInteractive(pools->GetCharacterPool(), id) : nullptr;
}

// The item or character id an entity hit stands for: a click object's user value, else the owner of the
// entity among the scene objects; empty for none.
std::string ClickedId(const Ogre::Entity& entity)
{
    if (!StartsWith(entity.getName(), CLICK_OBJECT_PREFIX))
        return cl_SceneObject::FindOwnerOfEntity(entity.getName());
    const Ogre::Any& value = entity.getUserObjectBindings().getUserAny();
    // The pointer form of any_cast gives null for a value of another type instead of throwing, so
    // such a click object counts as having no id.
    const std::string* id = value.has_value() ? Ogre::any_cast<std::string>(&value) : nullptr;
    return id ? *id : std::string();
}

// The scene object of the id with its focus node placed; null when it has none.
Ogre::SceneNode* FocusNodeOf(const std::string& id)
{
    cl_SceneObject* object = cl_SceneObject::ResolveByName(id);
    if (!object)
        return nullptr;
    object->ApplySlaveTagPoints();
    return object->GetFocusNode();
}

// Runs place at once and logs how many milliseconds it took, so the callers' lambdas may capture
// their locals by reference.
template <class Place> void Timed(const char* what, const std::string& id, const Place& place)
{
    const uint32_t start = cl_GameTime::CurrentMilliseconds();
    place();
    LOG_INFO("Adding %s %s took %i ms", what, id.c_str(),
             static_cast<int>(cl_GameTime::CurrentMilliseconds() - start));
}
} // namespace

cl_Scene::cl_Scene(const TiXmlElement& definition) : m_definition(std::make_unique<ElementCopy>(definition))
{
}

cl_Scene::~cl_Scene() = default;

// Gives the scene a new serial with each build, starting at 1 and counted over all scenes, so that
// a rebuilt scene differs from its earlier build. 0 stands for not built.
void cl_Scene::MarkBuilt(bool built)
{
    m_serial = built ? ++g_sceneBuilds : 0;
}

const TiXmlElement& cl_Scene::GetDefinition() const
{
    return m_definition->Get();
}

// Takes a copy of the definition. References got from GetDefinition end here, except when the
// scene is handed its own definition: that is left in place, as replacing it would delete the
// element the caller refers to.
void cl_Scene::SetDefinition(const TiXmlElement& definition)
{
    if (&definition != &m_definition->Get())
        m_definition = std::make_unique<ElementCopy>(definition);
}

cl_SceneAsset* cl_Scene::GetAsset() const
{
    // Looked up each time: the scene outlives a reload of the pools, which deletes the asset it had.
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    return pools ? dynamic_cast<cl_SceneAsset*>(pools->GetScenePool()->FindAsset(GetId())) : nullptr;
}

std::string cl_Scene::GetId() const
{
    return AttributeOrEmpty(m_definition->Get(), "assetref");
}

// Aims the scene's one ray query through the viewport point, with x and y from 0 to 1, and returns
// it; null without scene manager or camera. The scene keeps the query, and its results last until
// the next call, which clears them.
Ogre::RaySceneQuery* cl_Scene::PrepareRayQuery(float x, float y, uint32_t mask) const
{
    if (!m_sceneManager || !m_camera)
        return nullptr;
    const Ogre::Ray ray = m_camera->getCameraToViewportRay(x, y);
    if (!m_rayQuery)
        m_rayQuery = m_sceneManager->createRayQuery(ray);
    else
    {
        m_rayQuery->clearResults();
        m_rayQuery->setRay(ray);
    }
    // Set on each call because callers with different masks share the query.
    m_rayQuery->setQueryMask(mask);
    m_rayQuery->setSortByDistance(true);
    return m_rayQuery;
}

bool cl_Scene::RayQuery(float x, float y, uint32_t mask, Ogre::Vector3& position) const
{
    const RaycastResult hit = RayQuery(x, y, mask);
    // The caller's position stays as it was when nothing is hit.
    if (hit.hit)
        position = hit.point;
    return hit.hit;
}

RaycastResult cl_Scene::RayQuery(float x, float y, uint32_t mask) const
{
    return RaycastToPolygon(PrepareRayQuery(x, y, mask));
}

// Fills hits with the entities whose triangles the ray meets, nearest first, and returns their
// number. OGRE's query tests bounding boxes, so each candidate is tested again by its triangles,
// and a negative distance drops it.
size_t cl_Scene::RayQueryEntities(float x, float y, EntityHits& hits) const
{
    hits.clear();
    Ogre::RaySceneQuery* query = PrepareRayQuery(x, y, PICK_MASK);
    if (!query)
        return 0;
    const Ogre::Ray ray = query->getRay();
    for (const Ogre::RaySceneQueryResultEntry& entry : query->execute())
    {
        // An entry may carry a piece of world geometry instead of a movable; the type test must
        // hold before the cast below.
        if (!entry.movable || entry.movable->getMovableType() != "Entity")
            continue;
        auto* entity = static_cast<Ogre::Entity*>(entry.movable);
        const float distance = NearestTriangleHit(ray, entity, m_pickVertices, m_pickIndices);
        if (distance >= 0.0f)
            hits.push_back({distance, ray.getPoint(distance), entity});
    }
    // The query's own order goes by bounding boxes and can differ. With boxes met at 2 and 4 but
    // triangles at 9 and 5, the second entity is the nearer one and must come first.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const EntityHit& a, const EntityHit& b) { return a.distance < b.distance; });
    return hits.size();
}

// Returns the asset of the nearest entity that stands for an interactive item or character, else
// null. Entities without such an asset are passed over, so they do not hide an item behind them.
// As a side effect it updates the mouse pointer and the debug box.
cl_ItemAsset* cl_Scene::PickItem(float x, float y) const
{
    if (cl_GUISystem* gui = cl_GUISystem::GetInstance())
    {
        cl_IngameMenu& menu = gui->GetIngameMenu();
        // Written on each pick, so the flag also goes off again once the pointer has left the
        // border or the exit is no longer armed.
        menu.m_pointerFlags.leave = m_exitArmed && IsInViewportMargin(x, y);
        menu.UpdateMousePointer();
    }
    RayQueryEntities(x, y, m_pickHits);
    for (const EntityHit& hit : m_pickHits)
    {
        const std::string id = ClickedId(*hit.entity);
        cl_ItemAsset* asset = FindInteractiveItem(id);
        if (!asset)
            asset = FindInteractiveCharacter(id);
        if (!asset)
            continue;
        // An empty interaction mode is just reported; the asset is still returned as the pick.
        if (asset->GetInteractionMode().empty())
            LOG_WARNING(
                "The Asset with the Id '%s' has no InteractionMode set. This is a false positive pick!",
                id.c_str());
        ShowPickBox(hit.entity);
        return asset;
    }
    ShowPickBox(nullptr);
    return nullptr;
}

bool cl_Scene::IsInViewportMargin(float x, float y)
{
    // The border runs along the left, right and top, and the bottom strip is left out even in the
    // corners. (0.02, 0.5) is inside, (0.5, 0.98) is not, and neither is (0.02, 0.97), since 0.97
    // is not below 0.95.
    return (x < EXIT_MARGIN || x > 1.0f - EXIT_MARGIN || y < EXIT_MARGIN) && y < 1.0f - EXIT_MARGIN;
}

// True means that the click belonged to the exit border and the caller need not treat it further;
// the change of scene itself is requested from the scene manager.
bool cl_Scene::HandleExitClick(float x, float y)
{
    if (!m_exitArmed || !IsInViewportMargin(x, y))
        return false;
    if (cl_SceneManager* scenes = cl_SceneManager::GetInstance())
        scenes->RequestSceneChange(m_exitTarget);
    return true;
}

// Lists the screen position, from 0 to 1, of each interactive item and character the asset has in
// this scene. An entry without a node to stand for it is logged and left out.
void cl_Scene::GetHotSpots(HotSpots& hotSpots) const
{
    hotSpots.clear();
    const cl_SceneAsset* asset = GetAsset();
    if (!asset)
        return;
    const auto add =
        [&](const cl_ItemAsset& object, const std::string& id, const Ogre::SceneNode* node, const char* what)
    {
        if (!node)
        {
            LOG_WARNING("Couldn't resolve a the screen position of %s '%s'!", what, id.c_str());
            return;
        }
        Ogre::Vector2 screen;
        WorldToScreen(node->_getDerivedPosition(), true, screen);
        hotSpots.push_back({screen.x, screen.y, object.GetInteractionMode(), id});
    };
    std::vector<const TiXmlElement*> entries;
    asset->GetSceneObjects(entries);
    for (const TiXmlElement* entry : entries)
    {
        const char* id = entry->Attribute("itemref");
        const char* location = entry->Attribute("locationref");
        const cl_ItemAsset* item = id && location ? FindInteractiveItem(id) : nullptr;
        if (!item)
            continue;
        // The nodes are tried from the most exact to the roughest: the object's focus node, the
        // click node of the location, then the location's own node.
        Ogre::SceneNode* node = FocusNodeOf(id);
        if (!node)
            node = FindClickNode(location);
        if (!node)
            node = FindSceneNode(location);
        add(*item, id, node, "item");
    }
    asset->GetPuppets(entries);
    for (const TiXmlElement* entry : entries)
    {
        const char* id = entry->Attribute("characterref");
        const char* location = entry->Attribute("locationref");
        const cl_ItemAsset* character = id && location ? FindInteractiveCharacter(id) : nullptr;
        if (!character)
            continue;
        // Characters have no click node, so the location's node follows directly after the focus
        // node.
        Ogre::SceneNode* node = FocusNodeOf(id);
        add(*character, id, node ? node : FindSceneNode(location), "character");
    }
}

void cl_Scene::GetObjectLocations(ObjectLocations& locations) const
{
    locations.clear();
    const cl_SceneAsset* asset = GetAsset();
    if (!asset)
        return;
    // A scene object is preferred, as it is where the thing really stands; without one the
    // location's node is listed as KIND_NODE, whatever kind was passed. With neither, the entry is
    // left out.
    const auto add = [&](const std::string& id, const char* location, int kind)
    {
        if (cl_SceneObject* object = cl_SceneObject::ResolveByName(id))
            locations.push_back({object, nullptr, id, kind});
        else if (Ogre::SceneNode* node = FindSceneNode(location))
            locations.push_back({nullptr, node, id, ObjectLocation::KIND_NODE});
    };
    std::vector<const TiXmlElement*> entries;
    asset->GetPuppets(entries);
    for (const TiXmlElement* entry : entries)
    {
        const char* id = entry->Attribute("characterref");
        // A character needs no location here, because its scene object may be found by id alone;
        // the item loop below asks for both attributes.
        if (id && FindInteractiveCharacter(id))
            add(id, AttributeOrEmpty(*entry, "locationref").c_str(), ObjectLocation::KIND_CHARACTER);
    }
    asset->GetSceneObjects(entries);
    for (const TiXmlElement* entry : entries)
    {
        const char* id = entry->Attribute("itemref");
        const char* location = entry->Attribute("locationref");
        if (id && location && FindInteractiveItem(id))
            add(id, location, ObjectLocation::KIND_ITEM);
    }
}

bool cl_Scene::WorldToScreen(const Ogre::Vector3& world, bool normalise, Ogre::Vector2& screen) const
{
    if (!m_camera)
        return true;
    // OGRE's product of a 4x4 matrix and a Vector3 divides by w, so x and y run from -1 to 1
    // across the view.
    const Ogre::Vector3 projected = m_camera->getProjectionMatrix() * (m_camera->getViewMatrix() * world);
    screen.x = projected.x;
    screen.y = projected.y;
    if (normalise)
    {
        // Moves the range to 0 to 1 and turns y over, so that it grows downwards: (-1, 1) becomes
        // (0, 0), the top left corner, and (0, 0) becomes (0.5, 0.5).
        screen.x = 0.5f * projected.x + 0.5f;
        screen.y = 1.0f - (0.5f * projected.y + 0.5f);
    }
    return true;
}

// Frames the entity with a wire box in the debug view; null hides the box. Outside the debug view,
// or without a scene, the box is detached and deleted, and a later call makes a new one.
void cl_Scene::ShowPickBox(Ogre::Entity* entity) const
{
    Ogre::SceneNode* root = m_sceneManager ? m_sceneManager->getRootSceneNode() : nullptr;
    if (!m_debugView || !root)
    {
        if (m_pickBox && m_pickBox->getParentSceneNode())
            m_pickBox->getParentSceneNode()->detachObject(m_pickBox.get());
        m_pickBox.reset();
        return;
    }
    if (!m_pickBox)
    {
        m_pickBox = std::make_unique<Ogre::WireBoundingBox>();
        m_pickBox->setRenderQueueGroup(VISUALISER_RENDER_QUEUE);
        root->attachObject(m_pickBox.get());
    }
    m_pickBox->setVisible(entity != nullptr);
    if (entity)
        m_pickBox->setupBoundingBox(entity->getWorldBoundingBox(true));
}

// Drops the pick box and the ray query, which belong to the scene manager's present content. Both
// are made again on demand.
void cl_Scene::ForgetPicking()
{
    const bool debugView = m_debugView;
    // With the debug view off, ShowPickBox takes the branch that deletes the box; with it on, the
    // box would merely be hidden. The user's setting is put back afterwards.
    m_debugView = false;
    ShowPickBox(nullptr);
    m_debugView = debugView;
    if (m_rayQuery && m_sceneManager)
        m_sceneManager->destroyQuery(m_rayQuery);
    m_rayQuery = nullptr;
}

// Loads the items and characters the definition names, once per scene object: the flag makes later
// calls return at once. Activate calls it too, so calling it earlier just moves the work forward.
void cl_Scene::Preload()
{
    if (m_preloaded)
        return;
    cl_ItemManager* items = Items();
    const TiXmlElement* preload = m_definition->Get().FirstChildElement("preload");
    for (const TiXmlElement* patchItem = preload ? preload->FirstChildElement("patchitem") : nullptr;
         patchItem && items; patchItem = patchItem->NextSiblingElement("patchitem"))
    {
        if (const char* id = patchItem->Attribute("id"))
            items->LoadItem(id);
    }
    if (cl_CharacterManager* characters = Characters())
        characters->LoadSceneIncludes(m_definition->Get().FirstChildElement("characters"));
    if (items)
        items->LoadSceneIncludes(m_definition->Get().FirstChildElement("items"));
    m_preloaded = true;
}

// Brings the scene to life from the state in its asset. The objects are loaded before they are
// spawned, and the navmesh comes last.
void cl_Scene::Activate()
{
    Preload();
    cl_SceneAsset* asset = GetAsset();
    if (asset)
    {
        // Removing first keeps the scene registered once when Activate runs again; a second entry
        // would have each change handled twice.
        asset->RemoveSceneStateListener(this);
        asset->AddSceneStateListener(this);
    }
    SpawnSceneObjects();
    const std::string navmesh = GetNavmeshName();
    if (!navmesh.empty())
    {
        // The name stands, as a script may have set it on purpose; but the characters then walk nowhere.
        if (!FindNavmesh(navmesh))
            LOG_WARNING(
                "The state of the scene '%s' names the navmesh '%s', which the scene does not have; the "
                "characters have none.",
                GetId().c_str(), navmesh.c_str());
        ApplyNavmesh();
    }
    else if (!m_environments.empty())
        SetNavmesh(m_environments.begin()->first);
}

// Undoes Activate. The definition, nodes, lights and backdrops stay; they have their own Destroy
// methods.
void cl_Scene::Deactivate()
{
    // Must come before the environments are cleared: they own the navmeshes, and the characters
    // would be left with a pointer to a deleted one.
    if (cl_CharacterManager* characters = Characters())
        characters->SetNavmesh(nullptr);
    m_environments.clear();
    // Runs while the scene manager and the objects are still there, since saving the placements
    // reads their nodes.
    DespawnSceneObjects();
    if (cl_SceneAsset* asset = GetAsset())
        asset->RemoveSceneStateListener(this);
    if (m_nodeVisualiser && m_sceneManager)
        m_sceneManager->destroyEntity(m_nodeVisualiser);
    m_nodeVisualiser = nullptr;
    ForgetPicking();
}

// Loads the navmesh of the name at once and files it under that name. A second environment of the
// same name replaces the first and deletes its navmesh.
void cl_Scene::AddEnvironment(const std::string& name, const Ogre::Vector3& position,
                              const Ogre::Vector3& scale, const Ogre::Quaternion& orientation)
{
    SceneEnvironment environment{name, position, scale, orientation, std::make_unique<cl_Navmesh>()};
    environment.navmesh->Load(name, position, orientation, scale, m_environmentParameters.surface);
    m_environments[name] = std::move(environment);
}

cl_Navmesh* cl_Scene::FindNavmesh(const std::string& name) const
{
    const auto found = m_environments.find(name);
    return found == m_environments.end() ? nullptr : found->second.navmesh.get();
}

std::string cl_Scene::GetNavmeshName() const
{
    const cl_SceneAsset* asset = GetAsset();
    return asset ? asset->GetNavMesh() : std::string();
}

cl_Navmesh* cl_Scene::GetNavmesh() const
{
    return FindNavmesh(GetNavmeshName());
}

// Writes the name into the state and hands the navmesh over. An unknown name is stored all the
// same, and the characters then get null, which takes their old navmesh away.
void cl_Scene::SetNavmesh(const std::string& name)
{
    if (cl_SceneAsset* asset = GetAsset())
        asset->SetNavMesh(name);
    cl_Navmesh* navmesh = FindNavmesh(name);
    if (!navmesh)
        LOG_WARNING("The scene '%s' has no navmesh '%s'; the characters have none now.", GetId().c_str(),
                    name.c_str());
    HandOver(navmesh);
}

// Hands over the navmesh the state names without changing the state. Unlike SetNavmesh, it leaves
// the characters as they are when the scene lacks that navmesh.
void cl_Scene::ApplyNavmesh()
{
    if (cl_Navmesh* navmesh = GetNavmesh())
        HandOver(navmesh);
}

void cl_Scene::HandOver(cl_Navmesh* navmesh) const
{
    // The rim is set before the characters get the navmesh, so they do not see it with an old
    // value. Null is passed on too and means no navmesh.
    if (navmesh)
        navmesh->SetRim(m_environmentParameters.navmeshRim);
    if (cl_CharacterManager* characters = Characters())
    {
        characters->SetNavmesh(navmesh);
        characters->SetMovementSettings(m_environmentParameters.type, m_environmentParameters.running);
    }
}

// Takes ownership and files the backdrop under its name; the pointer returned lasts until the
// backdrop is replaced or DestroyBackdrops runs.
cl_Backdrop* cl_Scene::AddBackdrop(std::unique_ptr<cl_Backdrop> backdrop)
{
    std::unique_ptr<cl_Backdrop>& entry = m_backdrops[backdrop->GetName()];
    if (entry)
    {
        // The backdrop of the same name is deleted by the assignment below, so the pointers to it
        // and to its patches must be dropped before that. The new one is not activated in its
        // place.
        if (entry.get() == m_activeBackdrop)
            m_activeBackdrop = nullptr;
        ForgetPatchesOf(*entry);
    }
    entry = std::move(backdrop);
    return entry.get();
}

cl_Backdrop* cl_Scene::GetBackdrop(const std::string& name) const
{
    const auto found = m_backdrops.find(name);
    return found == m_backdrops.end() ? nullptr : found->second.get();
}

// Switches the view to the named backdrop: the old one is deactivated, the game state told, the
// new one activated and the camera given its shot. An unknown name or the active backdrop changes
// nothing.
void cl_Scene::ActivateBackdrop(const std::string& name)
{
    cl_Backdrop* backdrop = GetBackdrop(name);
    if (!backdrop || backdrop == m_activeBackdrop)
        return;
    // Activating a backdrop or its camera shot can lead back here. The flag refuses such a nested
    // change, which would otherwise switch backdrops in the middle of this one.
    if (m_activatingBackdrop)
    {
        LOG_WARNING("A shot of the backdrop '%s' names the backdrop '%s'; the view stays on '%s'.",
                    GetActiveBackdropName().c_str(), name.c_str(), GetActiveBackdropName().c_str());
        return;
    }
    m_activatingBackdrop = true;
    if (m_activeBackdrop)
        m_activeBackdrop->Deactivate();
    m_activeBackdrop = backdrop;
    if (cl_GameState* gameState = cl_GameState::GetInstance())
        gameState->SetCurrentBackdrop(name);
    backdrop->Activate();
    if (cl_Camera* camera = cl_Camera::GetInstance())
        camera->ActivateBackdropShot(name);
    m_activatingBackdrop = false;
}

std::string cl_Scene::GetActiveBackdropName() const
{
    // The map is searched by pointer, which gives the name the backdrop is filed under; without an
    // active backdrop the answer is "default".
    for (const auto& entry : m_backdrops)
    {
        if (entry.second.get() == m_activeBackdrop && m_activeBackdrop)
            return entry.first;
    }
    return "default";
}

void cl_Scene::DestroyBackdrops()
{
    // The patches belong to the backdrops and are listed here by plain pointer, so the list and
    // the active pointer are cleared before the backdrops are deleted.
    m_patches.clear();
    m_activeBackdrop = nullptr;
    m_backdrops.clear();
}

cl_Patch* cl_Scene::GetPatch(const std::string& name) const
{
    const auto found = m_patches.find(name);
    return found == m_patches.end() ? nullptr : found->second;
}

void cl_Scene::ForgetPatchesOf(const cl_Backdrop& backdrop)
{
    for (const std::unique_ptr<cl_Patch>& patch : backdrop.GetPatches())
    {
        // A patch may be listed under more than one name, so the whole map is searched for each.
        // erase returns the next entry, which keeps the iterator valid.
        for (auto entry = m_patches.begin(); entry != m_patches.end();)
            entry = entry->second == patch.get() ? m_patches.erase(entry) : std::next(entry);
    }
}

void cl_Scene::DestroyLights()
{
    for (Ogre::Light* light : m_lights)
        m_sceneManager->destroyLight(light);
    m_lights.clear();
}

void cl_Scene::DestroyEntities()
{
    // Entities go before the materials below, which they may still be using.
    for (std::vector<Ogre::Entity*>* list : {&m_shadowReceivers, &m_clickGeometry, &m_ambientEntities})
    {
        for (Ogre::Entity* entity : *list)
            m_sceneManager->destroyEntity(entity);
        list->clear();
    }
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    for (const std::string& name : m_documentMaterials)
    {
        // Looked up first, as a material of the list may have been removed already.
        if (const Ogre::MaterialPtr material = materials.getByName(name, Ogre::RGN_AUTODETECT))
            materials.remove(material);
    }
    m_documentMaterials.clear();
}

// Files the node under the name for FindNode; a later node of the same name wins. Returns true
// when the name was taken, so that the caller can notice duplicates.
bool cl_Scene::SetNode(const std::string& name, Ogre::SceneNode* node)
{
    const auto filed = m_nodes.emplace(name, node);
    filed.first->second = node;
    return !filed.second;
}

// Gives the document's node of the name, makes it under parent when there is none, or falls back
// to a node of that name made elsewhere. Just the second case sets created, and a node from
// elsewhere is not recorded, so DestroyNodes leaves it alone.
Ogre::SceneNode* cl_Scene::FindOrCreateDocumentNode(const std::string& name, Ogre::SceneNode& parent,
                                                    bool& created)
{
    created = false;
    // One look-up finds the document's node or holds the place of the new one.
    const auto filed = m_documentNodes.try_emplace(name, nullptr);
    if (!filed.second)
        return filed.first->second;
    try
    {
        // OGRE looks for a node of the name while it makes one: asking first would look twice.
        filed.first->second = parent.createChildSceneNode(name);
    }
    catch (const Ogre::ItemIdentityException&)
    {
        // The empty place must go again: the next look-up would take its null for the document's
        // node.
        m_documentNodes.erase(filed.first);
        return m_sceneManager->getSceneNode(name);
    }
    catch (...)
    {
        m_documentNodes.erase(filed.first);
        throw;
    }
    created = true;
    return filed.first->second;
}

void cl_Scene::DestroyNodes()
{
    // This table merely points to nodes, so it is emptied before they are destroyed.
    m_nodes.clear();
    // OGRE looks for a node it takes away among its parent's children from the front: under a parent of
    // hundreds that search is most of the unloading. Each parent of ours lets go of all its children at
    // once instead and takes back those that are not ours, and our nodes go without a parent.
    const auto isOurs = [this](const Ogre::Node* node)
    {
        const auto found = m_documentNodes.find(node->getName());
        // The pointer is compared as well as the name, so that a different node which happens to
        // bear a recorded name is not taken for ours.
        return found != m_documentNodes.end() && found->second == node;
    };
    // How many of each parent's children are ours.
    std::unordered_map<Ogre::Node*, size_t> parents;
    for (const auto& node : m_documentNodes)
    {
        if (Ogre::Node* parent = node.second->getParent())
            ++parents[parent];
    }
    for (const auto& [parent, ours] : parents)
    {
        // A parent of only our nodes takes none back, without asking for each by name; those of a parent
        // of ours would lose it anyway.
        if (ours == parent->numChildren() || isOurs(parent))
        {
            parent->removeAllChildren();
            continue;
        }
        // A copy, since removeAllChildren empties the parent's own list. With 300 children of
        // which 298 are ours, 2 are added back, instead of 298 searches.
        const Ogre::Node::ChildNodeMap children = parent->getChildren();
        parent->removeAllChildren();
        for (Ogre::Node* child : children)
        {
            if (!isOurs(child))
                parent->addChild(child);
        }
    }
    for (const auto& node : m_documentNodes)
        m_sceneManager->destroySceneNode(node.second);
    m_documentNodes.clear();
    for (const std::string& name : m_documentAnimations)
    {
        // An animation may have been destroyed by name already, and OGRE throws when asked to
        // destroy one it does not have.
        if (m_sceneManager->hasAnimation(name))
            m_sceneManager->destroyAnimation(name);
    }
    m_documentAnimations.clear();
}

void cl_Scene::DestroyNode(const std::string& name)
{
    // The scene's root node is kept, as other nodes hang below it. The test for an empty name must
    // stand before the question to OGRE.
    if (name != ROOT_NODE && !name.empty() && m_sceneManager->hasSceneNode(name))
        m_sceneManager->destroySceneNode(name);
}

// Null has two causes: a scene that is not loaded, which is logged, and a loaded one without the
// node "_game", which is not.
Ogre::SceneNode* cl_Scene::GetSceneRoot() const
{
    if (!m_sceneManager)
    {
        LOG_ERROR("Cannot retrieve SceneRoot because this scene is not loaded.");
        return nullptr;
    }
    return m_sceneManager->hasSceneNode(ROOT_NODE) ? m_sceneManager->getSceneNode(ROOT_NODE) : nullptr;
}

Ogre::SceneNode* cl_Scene::GetSceneNode(const std::string& name) const
{
    if (!m_sceneManager)
    {
        LOG_ERROR("Cannot retrieve scenenode '%s' because this scene is not loaded.", name.c_str());
        return nullptr;
    }
    // "SceneRoot" is an alias for the node "_game"; other names go to OGRE as they are.
    if (name == "SceneRoot")
        return GetSceneRoot();
    // OGRE refuses even to look for a node without name.
    return !name.empty() && m_sceneManager->hasSceneNode(name) ? m_sceneManager->getSceneNode(name) : nullptr;
}

// Searches the nodes filed with SetNode, not OGRE's scene graph; FindSceneNode does the latter.
Ogre::SceneNode* cl_Scene::FindNode(const std::string& name) const
{
    const auto found = m_nodes.find(name);
    return found == m_nodes.end() ? nullptr : found->second;
}

// Chooses where someone entering the scene appears. From the location "items_door" it tries
// "sp_door", then "sp_" with the scene left behind, then "sp_default", and at last any spawn
// point, with a warning. Empty when the scene has no spawn point at all.
std::string cl_Scene::FindSpawnPointName(const std::string& location, const std::string& sourceScene) const
{
    const char* const items = "items_";
    if (StartsWith(location, items))
    {
        const std::string name = SPAWN_POINT + location.substr(std::strlen(items));
        if (FindNode(name))
            return name;
    }
    for (const std::string& name : {SPAWN_POINT + sourceScene, std::string("sp_default")})
    {
        if (FindNode(name))
            return name;
    }
    const std::string* first = nullptr;
    for (const auto& node : m_nodes)
    {
        // The smallest name is taken, so the choice does not depend on the order in which the
        // nodes are stored.
        if (StartsWith(node.first, SPAWN_POINT) && (!first || node.first < *first))
            first = &node.first;
    }
    if (!first)
        return std::string();
    LOG_WARNING("No spawnpoint defined for entering the current scene from scene '%s'!", sourceScene.c_str());
    return *first;
}

Ogre::SceneNode* cl_Scene::GetSpawnPointNode(const std::string& location,
                                             const std::string& sourceScene) const
{
    return FindNode(FindSpawnPointName(location, sourceScene));
}

// The target belongs to the same spawn point that GetSpawnPointNode picks for these arguments: for
// "sp_door" it is "sp_door_target". Null when that node is missing.
Ogre::SceneNode* cl_Scene::GetTargetNode(const std::string& location, const std::string& sourceScene) const
{
    const std::string spawnPoint = FindSpawnPointName(location, sourceScene);
    return spawnPoint.empty() ? nullptr : FindNode(spawnPoint + "_target");
}

// Finds the node a name stands for. When it is a character, the node of its present location comes
// first, then one made for this character, then the general one: for "avatar" played by "hero"
// these last two are "op_avatar_hero" and "op_avatar".
Ogre::SceneNode* cl_Scene::ResolvePosition(const std::string& name) const
{
    const cl_Character* character = FindCharacter(name);
    if (!character)
        return FindNode("op_" + name);
    if (Ogre::SceneNode* location = FindNode(character->GetLocationName()))
        return location;
    if (Ogre::SceneNode* own = FindNode("op_" + name + "_" + character->GetName()))
        return own;
    return FindNode("op_" + name);
}

// The counterpart of ResolvePosition for the target nodes, in the same order: the location's name
// with "_target", then "op_door_target_hero" for a name "door" and a character "hero", then
// "op_door_target".
Ogre::SceneNode* cl_Scene::ResolveTargetPosition(const std::string& name) const
{
    const cl_CharacterManager* characters = Characters();
    if (const cl_Character* character = characters ? characters->GetCharacter(name) : nullptr)
    {
        if (Ogre::SceneNode* target = FindNode(character->GetLocationName() + "_target"))
            return target;
        if (Ogre::SceneNode* own = FindNode("op_" + name + "_target_" + character->GetName()))
            return own;
    }
    return FindNode("op_" + name + "_target");
}

Ogre::Entity* cl_Scene::FindClickObject(const std::string& name) const
{
    for (Ogre::Entity* entity : m_clickGeometry)
    {
        if (entity->getName() == name)
            return entity;
    }
    return nullptr;
}

Ogre::Entity* cl_Scene::FindSceneObject(const std::string& name) const
{
    for (Ogre::Entity* entity : m_ambientEntities)
    {
        if (entity->getName() == name)
            return entity;
    }
    return nullptr;
}

// Shows or hides the click geometry, which is otherwise invisible. The pick box follows at the
// next pick, when ShowPickBox reads the flag.
void cl_Scene::ToggleDebugView()
{
    m_debugView = !m_debugView;
    for (Ogre::Entity* entity : m_clickGeometry)
        entity->setVisible(m_debugView);
}

// Hangs one axes model on the named node. The same entity is moved from node to node, and an
// unknown name leaves it on none, so nothing is shown.
void cl_Scene::VisualizeSceneNode(const std::string& name)
{
    if (!m_sceneManager)
        return;
    if (!m_nodeVisualiser)
    {
        // OGRE throws when the mesh cannot be loaded. The pointer then stays null, and the next
        // call tries again.
        try
        {
            m_nodeVisualiser = m_sceneManager->createEntity(NODE_VISUALISER, "axes.mesh");
        }
        catch (const Ogre::Exception& exception)
        {
            LOG_ERROR("The axes to show a node cannot be made: %s", exception.getDescription().c_str());
            return;
        }
        m_nodeVisualiser->setRenderQueueGroup(VISUALISER_RENDER_QUEUE);
    }
    // OGRE refuses to attach an object that still has a parent, so it is detached first.
    if (Ogre::SceneNode* parent = m_nodeVisualiser->getParentSceneNode())
        parent->detachObject(m_nodeVisualiser);
    if (Ogre::SceneNode* node = GetSceneNode(name))
        node->attachObject(m_nodeVisualiser);
}

// 1 turns shadows on and 0 off; other values are ignored. Texture shadows also need
// m_shadowsSetUp, while the receiver entities follow the mode alone.
void cl_Scene::SetShadowsEnabled(int mode)
{
    if (!m_sceneManager || (mode != 0 && mode != 1))
        return;
    m_sceneManager->setShadowTechnique(
        mode == 1 && m_shadowsSetUp ? Ogre::SHADOWTYPE_TEXTURE_ADDITIVE_INTEGRATED : Ogre::SHADOWTYPE_NONE);
    for (Ogre::Entity* entity : m_shadowReceivers)
        entity->setVisible(mode == 1);
}

// Puts items, then characters, then freely placed items into the scene as the asset lists them,
// and logs the time of the first two kinds. Activate and NotifySpawn both come here.
void cl_Scene::SpawnSceneObjects()
{
    cl_SceneAsset* asset = GetAsset();
    if (!asset)
        return;
    std::vector<const TiXmlElement*> entries;
    asset->GetSceneObjects(entries);
    for (const auto& item : Placements(entries, "itemref"))
        Timed("Sceneobject", item.first, [&] { AttachItem(item.second, item.first); });
    asset->GetPuppets(entries);
    for (const auto& puppet : Placements(entries, "characterref"))
    {
        Timed("Puppet", puppet.first,
              [&]
              {
                  if (cl_CharacterManager* characters = Characters())
                      characters->AddCharacter(puppet.first, puppet.second);
              });
    }
    asset->GetAtmoObjects(entries);
    // Whole elements are copied, since SpawnAtmoObject needs more than two attributes and the
    // originals may change while items are placed.
    std::vector<TiXmlElement> atmoObjects;
    for (const TiXmlElement* entry : entries)
        atmoObjects.push_back(*entry);
    for (const TiXmlElement& atmoObject : atmoObjects)
        SpawnAtmoObject(atmoObject);
}

// Places one item under the node its entry names, with the offset and rotation SavePlacements
// wrote. An absent or unreadable offset counts as zero.
void cl_Scene::SpawnAtmoObject(const TiXmlElement& atmoObject)
{
    const std::string item = AttributeOrEmpty(atmoObject, "itemref");
    const std::string parentName = AttributeOrEmpty(atmoObject, "parent");
    Ogre::SceneNode* parent = GetSceneNode(parentName);
    // Without the parent node the offset has nothing to refer to, so the item is not placed at
    // all.
    if (!parent)
    {
        LOG_WARNING("The scene '%s' has no node '%s' to put the item '%s' under; the item stays out.",
                    GetId().c_str(), parentName.c_str(), item.c_str());
        return;
    }
    st_ObjectPlacement placement{
        parent,
        Ogre::StringConverter::parseVector3(AttributeOrEmpty(atmoObject, "offset"), Ogre::Vector3::ZERO),
        Ogre::Quaternion::IDENTITY};
    if (!ReadOrientation(atmoObject, "rotation", placement.orientation))
        LOG_WARNING("The rotation '%s' of the item '%s' in the scene '%s' is no orientation and is ignored.",
                    atmoObject.Attribute("rotation"), item.c_str(), GetId().c_str());
    cl_ItemManager* items = Items();
    if (!items)
        return;
    items->AddItem(item, placement);
    // Fetched again, which re-places an item known under aliases: the entry's placement wins.
    if (cl_SceneObject* object = items->GetItemObject(item))
        object->SetLocation(placement);
}

void cl_Scene::DespawnSceneObjects()
{
    cl_SceneAsset* asset = GetAsset();
    if (!asset)
        return;
    // Saved first: the placements are read from the items' scene nodes, and the steps below take
    // items out of the scene.
    SavePlacements();
    std::vector<const TiXmlElement*> entries;
    asset->GetSceneObjects(entries);
    for (const auto& item : Placements(entries, "itemref"))
        DetachItem(item.second, item.first);
    asset->GetPuppets(entries);
    cl_CharacterManager* characters = Characters();
    for (const auto& puppet : Placements(entries, "characterref"))
    {
        if (characters)
            characters->RemoveFromScene(puppet.first);
    }
}

// Writes the list of freely placed items anew from where they stand now, so that SpawnAtmoObject
// can restore them. An item at 1 2 3 under the node "table" gets the parent "table" and the offset
// "1 2 3".
void cl_Scene::SavePlacements()
{
    cl_SceneAsset* asset = GetAsset();
    const cl_ItemManager* items = Items();
    // Returns before the old entries are removed: without an item manager there would be nothing
    // to replace them with.
    if (!asset || !items)
        return;
    asset->RemoveAtmoObjects();
    std::map<std::string, cl_SceneObject*> placed;
    items->CollectFreelyPlacedItems(placed);
    for (const auto& item : placed)
    {
        const Ogre::SceneNode* node = item.second->GetSceneNode();
        const Ogre::SceneNode* parent = node ? node->getParentSceneNode() : nullptr;
        // An item whose node hangs nowhere has no parent to name, so it gets no entry.
        TiXmlElement* atmoObject = parent ? asset->AddAtmoObject(item.first) : nullptr;
        if (!atmoObject)
            continue;
        // Position and orientation are those relative to the parent, which is why its name is
        // stored with them.
        atmoObject->SetAttribute("parent", parent->getName());
        atmoObject->SetAttribute("offset", Ogre::StringConverter::toString(node->getPosition()));
        atmoObject->SetAttribute("rotation", Ogre::StringConverter::toString(node->getOrientation()));
    }
}

Ogre::SceneNode* cl_Scene::FindClickNode(const std::string& location) const
{
    return FindSceneNode(CLICK_OBJECT_PREFIX + location);
}

// Asks OGRE for the node and, unlike GetSceneNode, logs nothing when the scene is not loaded. An
// empty name gives null without asking.
Ogre::SceneNode* cl_Scene::FindSceneNode(const std::string& name) const
{
    return m_sceneManager && !name.empty() && m_sceneManager->hasSceneNode(name)
               ? m_sceneManager->getSceneNode(name)
               : nullptr;
}

Ogre::Entity* cl_Scene::FindClickEntity(const std::string& location, const std::string& item) const
{
    // The key is item and location joined, so the item "key" at "table" is looked up as
    // "keytable". This lets an item have a different click object at each place; without an entry
    // it is "co_key".
    const auto listed = m_clickObjects.find(item + location);
    const std::string name = listed != m_clickObjects.end() ? listed->second : "co_" + item;
    return m_sceneManager && !name.empty() && m_sceneManager->hasEntity(name)
               ? m_sceneManager->getEntity(name)
               : nullptr;
}

// Hangs the item's click object on the click node of the location and marks it with the item id.
// Unless both exist nothing happens, as not every item has a click object.
void cl_Scene::AttachClickObject(const std::string& location, const std::string& item)
{
    Ogre::SceneNode* node = FindClickNode(location);
    Ogre::Entity* entity = FindClickEntity(location, item);
    if (!node || !entity)
        return;
    // Picking reads the item from the click object.
    entity->getUserObjectBindings().setUserAny(Ogre::Any(item));
    // A click object hangs on one node at a time.
    if (Ogre::SceneNode* parent = entity->getParentSceneNode())
        parent->detachObject(entity);
    node->attachObject(entity);
}

void cl_Scene::DetachClickObject(const std::string& location, const std::string& item)
{
    Ogre::SceneNode* node = FindClickNode(location);
    Ogre::Entity* entity = FindClickEntity(location, item);
    // Detached just when it hangs on this location's node, so a late call for an old location
    // cannot take it from its new one.
    if (node && entity && entity->getParentSceneNode() == node)
        node->detachObject(entity);
}

void cl_Scene::ShowPatch(const std::string& item, bool visible) const
{
    // A patch belongs to an item by having the item's id as its name; items without a patch are
    // passed over.
    cl_Patch* patch = GetPatch(item);
    if (patch && visible)
        patch->Show();
    else if (patch)
        patch->Hide();
}

// Makes an item present in its three forms: the click object, the patch of the backdrop and the
// model. DetachItem removes the same three, so a new form must be added to both.
void cl_Scene::AttachItem(const std::string& location, const std::string& item)
{
    AttachClickObject(location, item);
    ShowPatch(item, true);
    if (cl_ItemManager* items = Items())
        items->AddItem(item, location);
}

void cl_Scene::DetachItem(const std::string& location, const std::string& item)
{
    DetachClickObject(location, item);
    ShowPatch(item, false);
    if (cl_ItemManager* items = Items())
        items->RemoveItemFromScene(item);
}

// The Notify methods are called by the scene asset when its state changes, from the time Activate
// registers the scene until Deactivate removes it.
void cl_Scene::NotifyItemEntered(const TiXmlElement& sceneObject)
{
    AttachItem(AttributeOrEmpty(sceneObject, "locationref"), AttributeOrEmpty(sceneObject, "itemref"));
}

void cl_Scene::NotifyItemLeft(const TiXmlElement& sceneObject)
{
    DetachItem(AttributeOrEmpty(sceneObject, "locationref"), AttributeOrEmpty(sceneObject, "itemref"));
}

void cl_Scene::NotifyCharacterEntered(const TiXmlElement& puppet)
{
    if (cl_CharacterManager* characters = Characters())
        characters->AddCharacter(AttributeOrEmpty(puppet, "characterref"),
                                 AttributeOrEmpty(puppet, "locationref"));
}

void cl_Scene::NotifyCharacterLeft(const TiXmlElement& puppet)
{
    if (cl_CharacterManager* characters = Characters())
        characters->RemoveFromScene(AttributeOrEmpty(puppet, "characterref"));
}

void cl_Scene::NotifySpawn()
{
    SpawnSceneObjects();
}

void cl_Scene::NotifyDespawn()
{
    DespawnSceneObjects();
}

void cl_Scene::NotifySavePlacements()
{
    SavePlacements();
}

// Moves the click object and the model from one location to the other. The patch is left as it is,
// since it depends on the item being in the scene and not on the place.
void cl_Scene::NotifyItemMoved(const std::string& itemId, const std::string& oldLocation,
                               const std::string& newLocation)
{
    DetachClickObject(oldLocation, itemId);
    AttachClickObject(newLocation, itemId);
    if (cl_ItemManager* items = Items())
        items->PlaceItemAtLocation(itemId, newLocation);
}

void cl_Scene::NotifyCharacterMoved(const std::string& characterId, const std::string&,
                                    const std::string& newLocation)
{
    const cl_CharacterManager* characters = Characters();
    // A character the manager does not have is ignored; it is not created here, as
    // NotifyCharacterEntered does that.
    if (cl_Character* character = characters ? characters->GetCharacter(characterId) : nullptr)
    {
        // The new location is set before the character is made active, so it is not activated at
        // the old one.
        character->SetLocation(newLocation);
        character->SetActive(true);
    }
}
