/*
 * Turns item definitions into objects on demand, places them in the scene and carries their state
 * to and from the game state. Parsed definitions wait as copies until a load request builds an
 * entry from one, lists it under its id and aliases and applies the visualisation of its asset.
 * Entries are owned by one vector, while a map from name to raw pointer serves the lookups, so a
 * name must leave the map before its entry is freed. Placing only marks a name and moves the
 * object; a rule run every frame then settles which name a shared object carries, or takes it out.
 * The scene manager must be set before anything is built.
 */
#include "graphics/characters/cl_ItemManager.h"

#include "assets/cl_GameState.h"
#include "assets/cl_ItemAsset.h"
#include "assets/cl_ItemPool.h"
#include "assets/cl_PoolManager.h"
#include "common/DataElementKey.h"
#include "common/ElementCopy.h"
#include "common/FileHelpers.h"
#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlName.h"
#include "common/cl_GameTime.h"
#include "gamecomponents/cl_GameComponents.h"
#include "gamecomponents/cl_Inventory.h"
#include "graphics/characters/ItemManagerCommands.h"
#include "graphics/characters/cl_PatchItem.h"
#include "graphics/characters/cl_PatchItemLoader.h"
#include "graphics/characters/cl_SceneItem.h"
#include "graphics/characters/cl_SceneItemLoader.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "graphics/scene/cl_SceneObject.h"

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>
#include <tinyxml.h>

#include <algorithm>

namespace
{
const char* const ITEM_MANAGER_RECEIVER = "itemmanager";

// The texts of the children of the definition's first `alias` element; children without text are skipped.
std::vector<std::string> Aliases(const TiXmlElement& definition)
{
    std::vector<std::string> aliases;
    const TiXmlElement* alias = definition.FirstChildElement("alias");
    // The tag names of the children do not matter, only their texts. GetText gives null for a
    // child that does not begin with text, hence the test before a string is made from it.
    for (const TiXmlElement* child = alias ? alias->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement())
    {
        const char* text = child->GetText();
        if (text && *text)
            aliases.emplace_back(text);
    }
    return aliases;
}

// Looks the name up with find, because operator[] would add a missing name to the entry. A name
// the entry does not have counts as not placed.
bool IsPlacedUnder(const cl_ItemEntry& entry, const std::string& name)
{
    const auto placed = entry.names.find(name);
    return placed != entry.names.end() && placed->second;
}
} // namespace

// Constructor and destructor are defined here because the header only declares the object classes,
// and a unique_ptr needs the complete type to delete what it holds.
cl_ItemEntry::cl_ItemEntry() = default;

cl_ItemEntry::~cl_ItemEntry() = default;

// The four registrations are the last members of the class, so they are constructed after the maps
// and destroyed before them.
cl_ItemManager::cl_ItemManager(cl_CommandDistributor& distributor)
    : m_itemParser("item", this), m_patchItemParser("patchitem", this),
      m_receiver(distributor, ITEM_MANAGER_RECEIVER, this),
      m_frames(cl_GameTime::GetInstance(), this, "gamecomponents", 3)
{
    if (cl_GameState* gameState = cl_GameState::GetInstance())
        gameState->AddListener(this);
}

cl_ItemManager::~cl_ItemManager()
{
    if (cl_GameState* gameState = cl_GameState::GetInstance())
        gameState->RemoveListener(this);
}

void cl_ItemManager::Init(Ogre::SceneManager* sceneManager)
{
    m_sceneManager = sceneManager;
}

void cl_ItemManager::ParseElement(const TiXmlElement* element, const std::string& group, bool skip)
{
    // The test comes first so that a null element is never dereferenced; a null or skipped element
    // ends as an empty id and changes nothing.
    const std::string id = element && !skip ? DataElementKey(*element, "assetref") : std::string();
    if (id.empty())
        return;
    std::vector<std::string> names = Aliases(*element);
    // The id joins its aliases, so an `assetref` "lamp" with the aliases "lamp_lit" and "lamp_off"
    // stores three definitions.
    names.insert(names.begin(), id);
    for (const std::string& name : names)
    {
        // Each name owns its own copy, so UnloadGroup can erase one name without touching the
        // definition of another. The group is overwritten too: a name belongs to the group that
        // declared it last.
        m_definitions[name] = std::make_unique<ElementCopy>(*element);
        m_groups[name] = group;
    }
    // Nothing is built here. An id without an entry waits for LoadItem, which then finds the new
    // definition.
    cl_ItemEntry* built = Listed(id);
    if (!built)
        return;
    Rebuild(*built, id, m_definitions[id]->Get());
    // A name new to the definition lists the object built: one built under it would take the id's place
    // and leave this object in the scene under no name.
    for (const std::string& name : names)
    {
        // emplace leaves a name alone that lists an entry already, this one or another. If "lamp"
        // was built with "lamp_lit" and the new definition adds "lamp_off", only "lamp_off" is
        // inserted, as a name not placed.
        if (m_items.emplace(name, built).second)
        {
            built->names[name] = false;
            built->hasAliases = true;
        }
    }
}

// Reloads into the existing objects instead of replacing them, so pointers to them stay valid and
// the marks of the placed names are kept. An entry whose objects RemoveItem destroyed passes
// through unchanged.
void cl_ItemManager::Rebuild(cl_ItemEntry& entry, const std::string& id, const TiXmlElement& definition)
{
    // AddSceneItem accepts any cl_SceneObject; one that is no cl_SceneItem cannot be read from a
    // definition and is left as it is. The cast of a null pointer gives null as well.
    if (auto* item = dynamic_cast<cl_SceneItem*>(entry.sceneItem.get()))
    {
        item->SetAssetId(id);
        item->AbortAll();
        cl_SceneItemLoader::LoadFromXml(*item, definition, true);
    }
    if (cl_PatchItem* patchItem = entry.patchItem.get())
    {
        patchItem->StopAnimation();
        cl_PatchItemLoader::LoadFromXml(*patchItem, definition, true);
        patchItem->SetVisualState(patchItem->GetCurrentVisualState());
    }
}

void cl_ItemManager::UnloadGroup(const std::string& group)
{
    for (auto entry = m_groups.begin(); entry != m_groups.end();)
    {
        if (entry->second != group)
        {
            ++entry;
            continue;
        }
        // The key is read from the m_groups node here and in the next step, so that node has to be
        // erased last; the erase returns the iterator to go on with. For a name that was never
        // built RemoveItem just answers false.
        RemoveItem(entry->first);
        m_definitions.erase(entry->first);
        entry = m_groups.erase(entry);
    }
}

bool cl_ItemManager::ExecuteCmd(cl_Command& cmd)
{
    return RunItemManagerCommand(*this, cmd);
}

void cl_ItemManager::NotifyGameStateLoaded(cl_GameState* gameState)
{
    // The element belongs to the game state, not to this class; NotifyGameStateCleared drops the
    // pointer.
    m_stateNode = gameState ? gameState->GetItemManagerState() : nullptr;
    for (const TiXmlElement* child = m_stateNode ? m_stateNode->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement())
    {
        cl_ItemEntry* entry = FindItem(child->ValueStr());
        if (!entry)
            continue;
        // FindItem has just given the object the child's name as asset id. The alias rule puts the
        // name of the current placement back before the state is read.
        ResetItemPlacement(*entry);
        if (entry->sceneItem)
            entry->sceneItem->RestoreState(child);
    }
}

void cl_ItemManager::NotifyGameStateSaving(cl_GameState*)
{
    if (!m_stateNode)
    {
        LOG_ERROR("ItemManager could not save because it has no gamestate to save to.");
        return;
    }
    for (const auto& item : m_items)
    {
        cl_ItemEntry& entry = *item.second;
        ResetItemPlacement(entry);
        const cl_SceneObject* object = entry.sceneItem.get();
        // Nothing is written for an item without an active puppet, and a child it already has in
        // the state stays as it was.
        if (!object || !object->GetPuppet() || !object->GetPuppet()->IsActive())
            continue;
        // The name becomes an element's name: one that is none would leave a save no reader takes.
        if (IsXmlName(item.first))
            object->SaveState(&FindOrAppendChild(*m_stateNode, item.first));
        else
            LOG_ERROR("The item '%s' is not saved: its name is no XML name.", item.first.c_str());
    }
}

void cl_ItemManager::Update(float)
{
    for (const auto& item : m_items)
        ResetItemPlacement(*item.second);
}

void cl_ItemManager::UnloadItems()
{
    // The first name is fetched anew in each pass because RemoveItem erases it. Since the name is
    // listed, each pass shortens the map by one and the loop ends.
    while (!m_items.empty())
        RemoveItem(m_items.begin()->first);
    // Entries taken over without a name of their own cannot be listed; none is left behind.
    m_entries.clear();
}

void cl_ItemManager::StopItemAnimations()
{
    // An animation's end sets off what its initiator does next, which may load or remove items: the walk
    // goes over the entries there were at its start, as long as they are kept.
    std::vector<cl_ItemEntry*> entries;
    for (const std::unique_ptr<cl_ItemEntry>& entry : m_entries)
        entries.push_back(entry.get());
    // Compares addresses only, so it may be asked about an entry that has been freed in the
    // meantime.
    const auto kept = [this](const cl_ItemEntry* entry)
    {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [entry](const std::unique_ptr<cl_ItemEntry>& held)
                           { return held.get() == entry; });
    };
    for (cl_ItemEntry* entry : entries)
    {
        if (kept(entry) && entry->sceneItem)
            entry->sceneItem->StopAnimation();
        // Asked a second time because ending the scene item's animation may itself have removed
        // the entry.
        if (kept(entry) && entry->patchItem)
            entry->patchItem->StopAnimation();
    }
}

cl_ItemEntry* cl_ItemManager::AddSceneItem(std::unique_ptr<cl_SceneObject> item,
                                           const std::vector<std::string>& aliases)
{
    // A copy of the name, which stays usable after the object is moved into the entry.
    const std::string id = item->GetName();
    if (cl_ItemEntry* kept = Listed(id))
    {
        LOG_WARNING("The item '%s' exists already.", id.c_str());
        return kept;
    }
    auto entry = std::make_unique<cl_ItemEntry>();
    entry->sceneItem = std::move(item);
    entry->names[id] = false;
    m_items[id] = entry.get();
    for (const std::string& alias : aliases)
    {
        entry->names[alias] = false;
        entry->hasAliases = true;
        // An alias that lists another item already keeps that item, unlike in Build, where the new
        // entry takes the name over. The entry still records the alias among its own names.
        m_items.emplace(alias, entry.get());
    }
    // Moving the unique_ptr, or growing the vector, leaves the entry at its address, so the
    // pointers already in m_items stay valid.
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
}

// The plain lookup without side effects; FindItem also changes the asset id of the object it
// finds.
cl_ItemEntry* cl_ItemManager::Listed(const std::string& name) const
{
    const auto found = m_items.find(name);
    return found == m_items.end() ? nullptr : found->second;
}

cl_ItemEntry* cl_ItemManager::FindItem(const std::string& id)
{
    cl_ItemEntry* entry = Listed(id);
    // Finding is also addressing: the object carries this name from now on. If it has aliases, the
    // next ResetItemPlacement changes that again when another name is the first one placed.
    if (entry && entry->sceneItem)
        entry->sceneItem->SetAssetId(id);
    return entry;
}

// Goes through the whole map because an entry may be listed under several names. Call it after
// erasing the name from m_items; the pointer is dangling afterwards if no name was left.
void cl_ItemManager::FreeWhenUnlisted(const cl_ItemEntry* entry)
{
    for (const auto& item : m_items)
    {
        if (item.second == entry)
            return;
    }
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [entry](const std::unique_ptr<cl_ItemEntry>& kept)
                                   { return kept.get() == entry; }),
                    m_entries.end());
}

// Looks for a listed entry, builds one when there is none, and applies the visualisation in both
// cases, so a changed asset shows on the next load of an item already built.
cl_ItemEntry* cl_ItemManager::LoadItem(const std::string& id)
{
    cl_ItemEntry* entry = FindItem(id);
    // For example, RemoveItem("lamp") leaves "lamp_lit" listed for an entry without objects.
    // LoadItem("lamp_lit") then drops that name, frees the entry and lets Build list both names
    // for a new one.
    if (entry && entry->removed)
    {
        // Another of its names was removed with the objects: this name builds them afresh.
        for (auto item = m_items.begin(); item != m_items.end();)
            item = item->second == entry ? m_items.erase(item) : std::next(item);
        FreeWhenUnlisted(entry);
        // The entry may just have been freed; null keeps it from being used and leads to Build
        // below.
        entry = nullptr;
    }
    if (!entry)
        entry = Build(id);
    if (entry)
        ApplyVisualisation(*entry, id);
    return entry;
}

cl_ItemEntry* cl_ItemManager::Build(const std::string& id)
{
    const auto definition = m_definitions.find(id);
    if (definition == m_definitions.end())
        return nullptr;
    const TiXmlElement& element = definition->second->Get();
    // The id asked for may be an alias. The entry is listed under the definition's `assetref` and
    // aliases, whichever name led here.
    const std::string assetRef = AttributeOrEmpty(element, "assetref");
    LOG_INFO("Loading Item '%s'", assetRef.c_str());
    auto built = std::make_unique<cl_ItemEntry>();
    cl_ItemEntry* entry = built.get();
    m_entries.push_back(std::move(built));
    // The element's tag decides the kind, so an entry gets a scene object or a patch item, never
    // both.
    if (element.ValueStr() == "item")
        entry->sceneItem = cl_SceneItemLoader::Load(m_sceneManager, &element);
    else if (element.ValueStr() == "patchitem")
        entry->patchItem = cl_PatchItemLoader::Load(m_sceneManager, &element, assetRef);
    entry->names[assetRef] = false;
    m_items[assetRef] = entry;
    for (const std::string& name : Aliases(element))
    {
        entry->names[name] = false;
        entry->hasAliases = true;
        // Assignment takes a name away from an entry that held it before; that entry stays in
        // m_entries, and UnloadItems clears it at the latest.
        m_items[name] = entry;
    }
    // State loaded before the item was built is read now. No name is placed yet, so an object with
    // aliases is first taken out of the scene. Without a child of that name RestoreState receives
    // null.
    if (m_stateNode && entry->sceneItem)
    {
        ResetItemPlacement(*entry);
        entry->sceneItem->RestoreState(m_stateNode->FirstChildElement(id));
    }
    if (entry->sceneItem)
        entry->sceneItem->SetAssetId(id);
    return entry;
}

// Works on the asset of the name asked for, not of the definition's `assetref`, so each alias can
// bring its own visualisation to the shared object.
void cl_ItemManager::ApplyVisualisation(cl_ItemEntry& entry, const std::string& id) const
{
    cl_PoolManager* pools = cl_PoolManager::GetInstance();
    cl_Asset* found = pools ? pools->FindItemOrCharacter(id) : nullptr;
    cl_ItemPool* itemPool = pools ? pools->GetItemPool() : nullptr;
    if (!found && itemPool)
    {
        found = itemPool->AddNewAsset(id);
        if (found)
        {
            found->BindState(cl_GameState::GetInstance());
            LOG_INFO("Creating temp asset for item '%s'.", id.c_str());
        }
    }
    // The search covers characters too; an asset that is no item asset has no visualisation to
    // apply, and the cast ends the method there.
    const auto* asset = dynamic_cast<const cl_ItemAsset*>(found);
    if (!asset)
        return;
    const std::string visualisation = asset->GetVisualisation();
    if (entry.patchItem)
        entry.patchItem->SetVisualState(visualisation);
    if (entry.sceneItem)
        entry.sceneItem->SetVisualState(visualisation);
}

void cl_ItemManager::ResetItemPlacement(cl_ItemEntry& entry)
{
    // An object with a single name needs no choice between names: RemoveFromScene takes it out
    // directly.
    if (!entry.hasAliases || !entry.sceneItem)
        return;
    // The map is sorted, so the first hit is the smallest placed name. With "lamp" not placed but
    // "lamp_lit" and "lamp_off" both placed, the object carries "lamp_lit". Its position is not
    // touched in that case.
    const auto placed =
        std::find_if(entry.names.begin(), entry.names.end(), [](const auto& name) { return name.second; });
    if (placed != entry.names.end())
    {
        entry.sceneItem->SetAssetId(placed->first);
        return;
    }
    entry.sceneItem->SetLocation(st_ObjectPlacement());
    entry.sceneItem->SetActive(false);
}

cl_SceneObject* cl_ItemManager::GetItemObject(const std::string& id)
{
    cl_ItemEntry* entry = FindItem(id);
    if (!entry)
        return nullptr;
    // The object returned may carry another name than the one asked for: asked for "lamp_off"
    // while only "lamp_lit" is placed, it comes back as "lamp_lit".
    ResetItemPlacement(*entry);
    return entry->sceneItem.get();
}

cl_PatchItem* cl_ItemManager::GetPatchItem(const std::string& id) const
{
    const cl_ItemEntry* entry = Listed(id);
    return entry ? entry->patchItem.get() : nullptr;
}

bool cl_ItemManager::KnowsSceneItem(const std::string& name) const
{
    const cl_ItemEntry* entry = Listed(name);
    if (entry && entry->sceneItem)
        return true;
    // Reached also for a listed entry whose scene object was destroyed: its definition then tells
    // whether it can be built again.
    const auto definition = m_definitions.find(name);
    return definition != m_definitions.end() && definition->second->Get().ValueStr() == "item";
}

bool cl_ItemManager::KnowsItem(const std::string& name) const
{
    return Listed(name) || m_definitions.count(name) != 0;
}

std::string cl_ItemManager::CreateIconMaterial(const std::string& itemId, const std::string& use)
{
    const cl_GameComponents* hub = cl_GameComponents::GetInstance();
    const std::string iconTag = hub ? hub->GetInventory().GetItemIconTag(itemId) : std::string();
    // The icon tag is part of the name, so a changed tag leads to a new material instead of the
    // old picture. Use "inv", item "lamp" and tag "_2" give "inv_lamp_2" and the picture
    // "icon_lamp_2.dds".
    const std::string name = use + "_" + itemId + iconTag;
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // Creating a resource under a name already taken makes OGRE throw, so a material made earlier
    // is reused.
    if (materials.resourceExists(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
        return name;
    Ogre::MaterialPtr material = materials.create(name, "CHAPTERDATA");
    material->setLightingEnabled(false);
    // Without the depth check the icon is drawn whatever lies nearer to the camera in the depth
    // buffer.
    material->setDepthCheckEnabled(false);
    material->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    // An icon lies over the scene: a shadow cast onto it would only smudge it.
    material->setReceiveShadows(false);
    const std::string picture = "icon_" + itemId + iconTag + ".dds";
    // A new OGRE material starts with one technique and one pass, so index 0 exists for both.
    material->getTechnique(0)->getPass(0)->createTextureUnitState(picture);
    // OGRE tells only its own log that the picture is missing, when the icon is first drawn.
    if (!Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(picture))
        LOG_WARNING(
            "The icon picture '%s' of the item '%s' is in no folder of the game; the icon stays empty.",
            picture.c_str(), itemId.c_str());
    return name;
}

// The common end of all placing. Marks on the other names are kept, so an object can be placed
// under two names at once and ResetItemPlacement chooses between them. The callback runs before
// the return, which lets callers capture their arguments by reference.
template <class Place>
void cl_ItemManager::PlaceUnderId(cl_ItemEntry& entry, const std::string& id, const std::string& location,
                                  const Place& place)
{
    entry.names[id] = true;
    entry.location = location;
    // A patch item has no place in the scene graph; the mark and the location are all that is
    // recorded for it.
    if (!entry.sceneItem)
        return;
    place(*entry.sceneItem);
    entry.sceneItem->SetActive(true);
}

void cl_ItemManager::AddItem(const std::string& id)
{
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    const cl_Scene* scene = scenes ? scenes->GetLoadedScene() : nullptr;
    Ogre::SceneNode* root = scene ? scene->GetSceneNode("SceneRoot") : nullptr;
    // This overload records an empty location, so the item counts as freely placed for
    // CollectFreelyPlacedItems.
    AddItem(id, st_ObjectPlacement{root, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY});
}

void cl_ItemManager::AddItem(const std::string& id, const std::string& location)
{
    cl_ItemEntry* entry = LoadItem(id);
    if (!entry)
    {
        LOG_WARNING("Failed to add item '%s'!", id.c_str());
        return;
    }
    PlaceUnderId(*entry, id, location, [&](cl_SceneObject& item) { item.SetLocation(location); });
}

void cl_ItemManager::AddItem(const std::string& id, const st_ObjectPlacement& placement)
{
    cl_ItemEntry* entry = LoadItem(id);
    if (!entry)
    {
        LOG_WARNING("Failed to add item '%s'!", id.c_str());
        return;
    }
    PlaceUnderId(*entry, id, "", [&](cl_SceneObject& item) { item.SetLocation(placement); });
}

void cl_ItemManager::PlaceItemAtLocation(const std::string& id, const std::string& location)
{
    // Uses FindItem rather than LoadItem: nothing is built and the visualisation is not applied
    // again.
    if (cl_ItemEntry* entry = FindItem(id))
        PlaceUnderId(*entry, id, location, [&](cl_SceneObject& item) { item.SetLocation(location); });
}

void cl_ItemManager::RemoveFromScene(cl_ItemEntry& entry, const std::string& name)
{
    // The recorded location keeps its last value; it counts only while a name is marked as placed.
    entry.names[name] = false;
    // A patch item is in the scene only by what it plays.
    if (entry.patchItem)
        entry.patchItem->StopAnimation();
    // An object with aliases may still be placed under another name, so it is left to
    // ResetItemPlacement, which Update calls for it.
    if (!entry.sceneItem || entry.hasAliases)
        return;
    entry.sceneItem->SetLocation(st_ObjectPlacement());
    entry.sceneItem->SetActive(false);
}

void cl_ItemManager::RemoveItemFromScene(const std::string& id)
{
    if (cl_ItemEntry* entry = FindItem(id))
        RemoveFromScene(*entry, id);
}

bool cl_ItemManager::RemoveItem(const std::string& id)
{
    cl_ItemEntry* entry = FindItem(id);
    if (!entry)
        return false;
    if (entry->sceneItem)
        entry->sceneItem->AbortAll();
    if (entry->patchItem)
        entry->patchItem->StopAnimation();
    // The objects go for every name at once. Whoever reaches the entry by another name must expect
    // both pointers to be null.
    entry->sceneItem.reset();
    entry->patchItem.reset();
    entry->removed = true;
    // UnloadItems passes the key stored in this very map node, so id must not be read after the
    // erase.
    m_items.erase(id);
    FreeWhenUnlisted(entry);
    return true;
}

void cl_ItemManager::SetItemPickable(const std::string& id, bool pickable)
{
    const uint32_t flags = pickable ? 1u : 0u;
    // getEntity throws for an unknown name, which is why hasEntity is asked first.
    if (m_sceneManager && m_sceneManager->hasEntity(id))
        m_sceneManager->getEntity(id)->setQueryFlags(flags);
    const std::string clickObject = "co_" + id;
    // The click object takes precedence: for "lamp" an entity "co_lamp" gets the flags, and the
    // scene object only when there is none or no scene manager is set.
    if (m_sceneManager && m_sceneManager->hasEntity(clickObject))
        m_sceneManager->getEntity(clickObject)->setQueryFlags(flags);
    else if (cl_SceneObject* item = GetItemObject(id))
        item->SetQueryFlags(flags);
}

void cl_ItemManager::RemoveAllFromScene()
{
    // Only marks and objects change, not the map being walked. Once all names are unmarked,
    // objects with aliases leave with the next alias rule.
    for (const auto& item : m_items)
        RemoveFromScene(*item.second, item.first);
}

void cl_ItemManager::CollectFreelyPlacedItems(std::map<std::string, cl_SceneObject*>& items) const
{
    items.clear();
    for (const auto& item : m_items)
    {
        const cl_ItemEntry& entry = *item.second;
        // The location belongs to the entry, not to the name: an item placed under two names is
        // judged for both by its latest placement.
        if (entry.sceneItem && IsPlacedUnder(entry, item.first) && entry.location.empty())
            items[item.first] = entry.sceneItem.get();
    }
}

size_t cl_ItemManager::CollectPlacedItems(std::vector<cl_SceneObject*>& items)
{
    items.clear();
    for (const auto& item : m_items)
    {
        cl_ItemEntry& entry = *item.second;
        if (!entry.sceneItem || !IsPlacedUnder(entry, item.first))
            continue;
        // A name is known to be placed here, so the alias rule only sets the asset id. An object
        // placed under two names is listed twice and carries the first name both times.
        ResetItemPlacement(entry);
        items.push_back(entry.sceneItem.get());
    }
    return items.size();
}

size_t cl_ItemManager::CollectTemporaryItems(std::map<std::string, cl_SceneObject*>& items)
{
    items.clear();
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    for (const auto& item : m_items)
    {
        cl_ItemEntry& entry = *item.second;
        ResetItemPlacement(entry);
        const cl_Asset* asset = pools ? pools->FindItemOrCharacter(item.first) : nullptr;
        // The scene object is tested before its persistence is asked, since patch items and
        // removed items have none.
        if (entry.sceneItem && IsPlacedUnder(entry, item.first) && entry.sceneItem->IsPersistent() && asset &&
            asset->IsCreatedAtRunTime())
            items[item.first] = entry.sceneItem.get();
    }
    return items.size();
}

void cl_ItemManager::LoadSceneIncludes(const TiXmlElement* items)
{
    for (const TiXmlElement* include = items ? items->FirstChildElement("include") : nullptr; include;
         include = include->NextSiblingElement("include"))
    {
        const std::string file = AttributeOrEmpty(*include, "itemfile");
        TiXmlDocument document;
        if (file.empty() || !OpenGameDataResource(file, document))
            continue;
        const TiXmlElement* data = document.FirstChildElement("tarqdata");
        const TiXmlElement* item = data ? data->FirstChildElement("item") : nullptr;
        // TinyXML can leave a partial tree behind after a parse error, so the error is checked
        // even when an item element was found.
        if (document.Error() || !item)
        {
            LOG_ERROR("The item file '%s' holds no item.", file.c_str());
            continue;
        }
        const std::string id = AttributeOrEmpty(*item, "assetref");
        // Only the id is taken from the file here. LoadItem builds from the definition kept by
        // ParseElement and returns null for an id that has neither entry nor definition.
        if (!id.empty())
            LoadItem(id);
    }
}
