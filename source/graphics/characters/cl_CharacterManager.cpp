/*
 * Keeps the parsed "character" elements and builds characters from them on demand, owning them
 * until they are unloaded. An element waits in m_elements until LoadCharacter needs it; a
 * character who borrows a puppet has his lender built first, and UnloadCharacter works in the
 * opposite order. The navigation mesh and movement settings are stored as well as passed on, so
 * that characters built later receive them too. The game state's node is held from one load to the
 * next, for restoring late arrivals and for saving. Commands enter through ExecuteCmd, which finds
 * the handler in a table.
 */
#include "graphics/characters/cl_CharacterManager.h"

#include "assets/cl_GameState.h"
#include "assets/cl_ItemAsset.h"
#include "assets/cl_PoolManager.h"
#include "assets/cl_SceneAsset.h"
#include "common/CommandArguments.h"
#include "common/DataElementKey.h"
#include "common/ElementCopy.h"
#include "common/FileHelpers.h"
#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlName.h"
#include "common/cl_Argument.h"
#include "common/cl_Command.h"
#include "common/cl_GameTime.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterLoader.h"
#include "graphics/controls/cl_BlobShadow.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>
#include <tinyxml.h>

#include <algorithm>

namespace
{
const char* const CHARACTER_MANAGER_RECEIVER = "charactermanager";
// Scene queries for characters use this mask.
const uint32_t CHARACTER_QUERY_FLAGS = 2;
// The state node's child that holds the speaker map, beside one child per character.
const char* const SPEAKER_MAP = "speakermap";

// Why the character of this id can have no element of his own in the state node; null when he can. An id
// that is no XML name would leave a save no reader takes; the speaker map's element is replaced after the
// characters are written.
const char* UnsavableBecause(const std::string& id)
{
    // An id such as "old man" fails here because an XML name can hold no space.
    if (!IsXmlName(id))
        return "its id is no XML name";
    if (id == SPEAKER_MAP)
        return "its id names the speaker map";
    return nullptr;
}
} // namespace

cl_CharacterManager::cl_CharacterManager(cl_CommandDistributor& distributor)
    : m_characterParser("character", this), m_receiver(distributor, CHARACTER_MANAGER_RECEIVER, this)
{
    // Without a game state at this moment the manager is not registered, and the two Notify
    // methods are not called through it.
    if (cl_GameState* gameState = cl_GameState::GetInstance())
        gameState->AddListener(this);
}

cl_CharacterManager::~cl_CharacterManager()
{
    // Taken off the list before anything is destroyed, so the game state keeps no pointer to a
    // manager that is gone.
    if (cl_GameState* gameState = cl_GameState::GetInstance())
        gameState->RemoveListener(this);
    // In the order borrowers first, which the map's own order is not.
    UnloadCharacters();
}

// Must run before the first character is built: LoadCharacter refuses to build while the scene
// manager is null.
void cl_CharacterManager::Init(Ogre::SceneManager* sceneManager)
{
    m_sceneManager = sceneManager;
}

// Stores the element without building anything. A second element with the same id replaces both
// the stored element and its group, while a character already built from the first stays as he is
// until he is unloaded.
void cl_CharacterManager::ParseElement(const TiXmlElement* element, const std::string& group, bool)
{
    const std::string id = element ? DataElementKey(*element, "assetref") : std::string();
    if (id.empty())
        return;
    m_elements[id] = std::make_unique<ElementCopy>(*element);
    m_groups[id] = group;
}

// Drops the group's characters together with their elements, so they cannot be built again until
// the group is parsed anew. A borrower from another group goes too when his lender is in this one,
// but his element stays.
void cl_CharacterManager::UnloadGroup(const std::string& group)
{
    for (auto entry = m_groups.begin(); entry != m_groups.end();)
    {
        if (entry->second != group)
        {
            ++entry;
            continue;
        }
        // The key is read through the iterator here and in the next line, so the m_groups entry
        // has to be erased last. UnloadCharacter leaves m_groups alone, which keeps the iterator
        // valid.
        UnloadCharacter(entry->first);
        m_elements.erase(entry->first);
        entry = m_groups.erase(entry);
    }
}

bool cl_CharacterManager::ExecuteCmd(cl_Command& cmd)
{
    const CommandArguments args(cmd, CHARACTER_MANAGER_RECEIVER);
    const CommandEntry* command = args.Find(COMMANDS, true);
    // The tests run from left to right: an unknown command stops at the null pointer, and
    // arguments that fail AreFinite stop before the handler runs. Otherwise the handler's own
    // result is returned.
    return command && args.AreFinite(command->arguments) && (this->*command->run)(args);
}

// The order of the ids does not matter. A lender who sorts after his borrower is built during the
// borrower's turn, and his own turn then finds him ready.
void cl_CharacterManager::LoadChapterCharacters()
{
    for (const auto& element : m_elements)
        LoadCharacter(element.first);
}

void cl_CharacterManager::UnloadCharacters()
{
    // Begins again at the front each time because one call can remove several characters, which
    // would leave a running iterator pointing at an erased entry.
    while (!m_characters.empty())
        UnloadCharacter(m_characters.begin()->first);
}

// Returns the character of this id, building him if need be, or null when there is no usable
// element, no scene manager or no lender. He is built and loaded in a local pointer first, so a
// failure on the way leaves no half-made character in the map.
cl_Character* cl_CharacterManager::LoadCharacter(const std::string& id)
{
    if (cl_Character* built = GetCharacter(id))
        return built;
    LOG_LEVEL(cl_Logger::LEVEL_INFO | cl_Logger::TOPIC_CHARACTER, "Loading character '%s'...", id.c_str());
    if (cl_GameTime* gameTime = cl_GameTime::GetInstance())
        gameTime->UpdateWhileLoading();
    const auto found = m_elements.find(id);
    if (found == m_elements.end())
        return nullptr;
    const TiXmlElement& element = found->second->Get();
    const std::string name = AttributeOrEmpty(element, "assetref");
    if (element.ValueStr() != "character" || name.empty())
    {
        LOG_ERROR("Couldn't load character from xml - character node including 'assetref' expected.");
        return nullptr;
    }
    if (!m_sceneManager)
    {
        LOG_ERROR("The character '%s' cannot be built before the game's scene manager exists.", id.c_str());
        return nullptr;
    }
    const TiXmlElement* puppet = element.FirstChildElement("puppet");
    const std::string lenderId = puppet ? AttributeOrEmpty(*puppet, "external") : std::string();
    std::unique_ptr<cl_Character> character;
    if (!lenderId.empty())
    {
        // m_loading holds the borrowers whose lenders are being built. If A borrows from B and B
        // from A, loading A pushes A and goes on to B, which finds A in the list and is refused; A
        // then fails for want of a lender. The id itself is compared separately because it is
        // pushed only after this test.
        if (std::find(m_loading.begin(), m_loading.end(), lenderId) != m_loading.end() || lenderId == id)
        {
            LOG_ERROR("The external puppet '%s' of '%s' would be its own; it is refused.", lenderId.c_str(),
                      id.c_str());
            return nullptr;
        }
        m_loading.push_back(id);
        cl_Character* lender = LoadCharacter(lenderId);
        m_loading.pop_back();
        if (!lender)
        {
            LOG_ERROR("Couldn't retrieve external puppet.");
            return nullptr;
        }
        // A borrower walks with the lender's puppet, so the rest of his own "puppet" element is
        // not read into it.
        character = std::make_unique<cl_Character>(*m_sceneManager, lender->GetPuppet(), name);
    }
    else
    {
        character = std::make_unique<cl_Character>(*m_sceneManager, name);
        if (puppet)
            character->GetPuppet()->FromXml(puppet);
    }
    if (!cl_CharacterLoader::Load(&element, character.get()))
    {
        LOG_ERROR("Loading Character failed!");
        return nullptr;
    }
    // Marks each submesh's entity so that scene queries using the character mask can find it. For
    // a borrower these are the lender's entities, which are simply marked again.
    if (cl_ControlledPuppet* body = character->GetPuppet())
    {
        for (const std::string& subMesh : body->GetSubMeshNames())
            body->GetSubMesh(subMesh).entity->setQueryFlags(CHARACTER_QUERY_FLAGS);
    }
    cl_Character* kept = AddCharacter(std::move(character));
    // Entered only once the borrower exists, so a failed build leaves no entry. The key is the
    // borrower and the value his lender, which lets one lender serve several borrowers.
    if (!lenderId.empty())
        m_lenders[id] = lenderId;
    // Catches up on a saved game that was loaded before this character was built; those already
    // built at that time are restored by NotifyGameStateLoaded.
    RestoreCharacter(*kept);
    return kept;
}

// Removes the character and, before him, everyone who borrows his puppet, directly or through
// another borrower. An id that is not loaded does no harm, since erasing a missing key changes
// nothing.
void cl_CharacterManager::UnloadCharacter(const std::string& id)
{
    // A borrower goes before the character whose puppet it uses.
    for (auto lender = m_lenders.begin(); lender != m_lenders.end();)
    {
        // Copied because the call below erases the entry that holds the string.
        const std::string borrower = lender->first;
        if (lender->second != id)
        {
            ++lender;
            continue;
        }
        UnloadCharacter(borrower);
        // The nested call may have erased any number of entries, so the walk resumes by key. With
        // B borrowing from A and C from B, unloading A unloads B, which first unloads C; the
        // search after "B" then finds the end of the map instead of a stale iterator.
        lender = m_lenders.upper_bound(borrower);
    }
    m_lenders.erase(id);
    m_characters.erase(id);
}

void cl_CharacterManager::RestoreCharacter(cl_Character& character) const
{
    // Before a game state has arrived there is nothing to restore, and the character keeps what
    // his element gave him.
    if (!m_stateNode)
        return;
    // One the save leaves out has no element of his own: a new game's state, not the speaker map's.
    const std::string& id = character.GetName();
    character.LoadState(UnsavableBecause(id) ? nullptr : m_stateNode->FirstChildElement(id));
}

// Brings a character into the loaded scene, building him if he is not loaded yet. Without a loaded
// scene he is still built, but not placed.
void cl_CharacterManager::AddCharacter(const std::string& id, const std::string& location)
{
    cl_Character* character = LoadCharacter(id);
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    const cl_Scene* scene = scenes ? scenes->GetLoadedScene() : nullptr;
    if (!character || !scene)
        return;
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    if (auto* asset = dynamic_cast<cl_ItemAsset*>(pools ? pools->FindItemOrCharacter(id) : nullptr))
    {
        character->SetVisualState(asset->GetVisualisation());
        // An item that names a scene keeps it; just an empty name or "none" is replaced by the
        // loaded scene's id.
        const std::string current = asset->GetCurrentScene();
        if ((current.empty() || current == "none") && scene->GetAsset())
            asset->SetCurrentScene(scene->GetAsset()->GetId());
    }
    // A character who is already active takes the visual state above but is not moved, so adding
    // him twice does not throw him back to the location.
    if (character->GetPuppet()->IsActive())
        return;
    character->SetLocation(location);
    character->SetActive(true);
}

// An id that is not loaded is ignored. The character stays built, and a later AddCharacter uses
// him again.
void cl_CharacterManager::RemoveFromScene(const std::string& id)
{
    if (cl_Character* character = GetCharacter(id))
    {
        // Deactivating ends what he was doing, so leaving is not a placement during his action.
        character->SetActive(false);
        character->SetLocation(st_ObjectPlacement());
    }
}

void cl_CharacterManager::RemoveAllFromScene()
{
    for (const auto& character : m_characters)
        RemoveFromScene(character.first);
}

// Moves the active characters back to where the save had them. It belongs after the scene has
// placed its characters, since that placement would otherwise overwrite the result.
void cl_CharacterManager::RestoreSavedPlacements()
{
    if (!m_stateNode)
        return;
    for (const auto& entry : m_characters)
    {
        cl_Character& character = *entry.second;
        // Without a child its stored transform is an older game's.
        const TiXmlElement* saved = m_stateNode->FirstChildElement(entry.first);
        if (!saved || !character.GetPuppet() || !character.GetPuppet()->IsActive())
            continue;
        // Placing forgets the named position, which the scene's placement had replaced too.
        if (character.RestoreTransform())
            character.SetCustomObjectPosition(AttributeOrEmpty(*saved, "customOP"));
    }
}

// Reads the character files a scene includes and adds each to the character it names. A file that
// cannot be used is skipped, and the remaining includes are still read.
void cl_CharacterManager::LoadSceneIncludes(const TiXmlElement* scene)
{
    if (!scene)
        return;
    for (const TiXmlElement* include = scene->FirstChildElement("include"); include;
         include = include->NextSiblingElement("include"))
    {
        const std::string file = AttributeOrEmpty(*include, "charfile");
        if (file.empty())
            continue;
        TiXmlDocument document;
        // Unreadable: logged by the opener.
        if (!OpenGameDataResource(file, document))
            continue;
        if (document.Error())
        {
            LOG_ERROR("The character file '%s' is no valid XML: %s (line %d).", file.c_str(),
                      document.ErrorDesc(), document.ErrorRow());
            continue;
        }
        // The character may be the document's root or a child of it; of several "character"
        // children the first alone is read.
        const TiXmlElement* element =
            document.RootElement() ? document.RootElement()->FirstChildElement("character") : nullptr;
        if (document.RootElement() && document.RootElement()->ValueStr() == "character")
            element = document.RootElement();
        const std::string id = element ? AttributeOrEmpty(*element, "assetref") : std::string();
        if (id.empty())
            continue;
        const uint32_t start = cl_GameTime::CurrentMilliseconds();
        // LoadCharacter builds from the elements in m_elements and not from this file, so a file
        // for an id without such an element has no effect. For a character built earlier the file
        // is applied on top of what he has.
        if (cl_Character* character = LoadCharacter(id))
            cl_CharacterLoader::Extend(character, element);
        LOG_INFO("Loading skeleton for %s took %i ms", id.c_str(),
                 static_cast<int>(cl_GameTime::CurrentMilliseconds() - start));
    }
}

// Takes ownership of the character. If the name is taken, the character already kept is returned
// and the new one is destroyed with the parameter, so callers must go on with the returned
// pointer.
cl_Character* cl_CharacterManager::AddCharacter(std::unique_ptr<cl_Character> character)
{
    const std::string id = character->GetName();
    // The index operator makes an empty entry for a new name, which is why a null pointer here
    // means that the name was free.
    auto& kept = m_characters[id];
    if (kept)
        LOG_WARNING("The character '%s' exists already.", id.c_str());
    else
    {
        kept = std::move(character);
        kept->SetNavmesh(m_navmesh);
        kept->ApplySceneMovementSettings(m_environmentType, m_running);
    }
    return kept.get();
}

void cl_CharacterManager::SetNavmesh(cl_Navmesh* navmesh)
{
    // Remembered for characters built later, who get it in AddCharacter. The manager does not
    // delete the mesh.
    m_navmesh = navmesh;
    for (const auto& character : m_characters)
        character.second->SetNavmesh(navmesh);
}

// As with the mesh, the values go to the characters present now and are kept for those still to
// come.
void cl_CharacterManager::SetMovementSettings(EnvironmentType type, float running)
{
    m_environmentType = type;
    m_running = running;
    for (const auto& character : m_characters)
        character.second->ApplySceneMovementSettings(type, running);
}

// A pure lookup: null means not built, even when an element for the id is waiting. The pointer is
// valid until the character is unloaded.
cl_Character* cl_CharacterManager::GetCharacter(const std::string& id) const
{
    const auto found = m_characters.find(id);
    return found == m_characters.end() ? nullptr : found->second.get();
}

// True also for a character who has an element but is not built, so GetCharacter may still return
// null after it.
bool cl_CharacterManager::KnowsCharacter(const std::string& id) const
{
    return m_characters.count(id) != 0 || m_elements.count(id) != 0;
}

// A speaker without a mapping is taken as a character id. With "voice" mapped to "anna" the result
// is anna's character; once the mapping is gone, a character called "voice" is looked for.
cl_Character* cl_CharacterManager::GetCharacterForSpeaker(const std::string& speaker) const
{
    const auto mapped = m_speakers.find(speaker);
    return GetCharacter(mapped == m_speakers.end() ? speaker : mapped->second);
}

// Mapping a speaker to himself removes his entry, which gives the same lookup result and keeps the
// entry out of the save.
void cl_CharacterManager::MapSpeaker(const std::string& speaker, const std::string& character)
{
    if (speaker == character)
        m_speakers.erase(speaker);
    else
        m_speakers[speaker] = character;
}

// Replaces the vector's contents with the characters whose puppet is active and returns their
// number. The pointers stay owned by the manager.
size_t cl_CharacterManager::CollectActiveCharacters(std::vector<cl_Character*>& characters) const
{
    characters.clear();
    for (const auto& character : m_characters)
    {
        if (character.second->GetPuppet() && character.second->GetPuppet()->IsActive())
            characters.push_back(character.second.get());
    }
    return characters.size();
}

// ---- Game state

void cl_CharacterManager::NotifyGameStateLoaded(cl_GameState* gameState)
{
    // Set before the loop because RestoreCharacter reads it, and kept afterwards for characters
    // built later and for saving.
    m_stateNode = gameState ? gameState->GetCharacterManagerState() : nullptr;
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    for (const auto& entry : m_characters)
    {
        cl_Character& character = *entry.second;
        RestoreCharacter(character);
        if (!character.GetPuppet() || !character.GetPuppet()->IsActive())
            continue;
        // An active character takes the look his item holds in the loaded game, after his own
        // state is restored. An inactive one gets it when AddCharacter brings him into a scene.
        if (auto* asset =
                dynamic_cast<cl_ItemAsset*>(pools ? pools->FindItemOrCharacter(entry.first) : nullptr))
            character.SetVisualState(asset->GetVisualisation());
    }
    // Cleared even when the new state has no speaker map, so that no mapping of the previous game
    // lives on.
    m_speakers.clear();
    const TiXmlElement* map = m_stateNode ? m_stateNode->FirstChildElement(SPEAKER_MAP) : nullptr;
    for (const TiXmlElement* entry = map ? map->FirstChildElement("entry") : nullptr; entry;
         entry = entry->NextSiblingElement("entry"))
    {
        const std::string speaker = AttributeOrEmpty(*entry, "speaker");
        const std::string character = AttributeOrEmpty(*entry, "char");
        if (!speaker.empty() && !character.empty())
            m_speakers[speaker] = character;
    }
}

void cl_CharacterManager::NotifyGameStateSaving(cl_GameState*)
{
    if (!m_stateNode)
    {
        LOG_ERROR("CharacterManager could not save because it has no gamestate to save to.");
        return;
    }
    // Only the characters built now are written. The element of one who is not loaded stays in the
    // node untouched, and so does the state saved for him earlier.
    for (const auto& entry : m_characters)
    {
        if (const char* why = UnsavableBecause(entry.first))
            LOG_ERROR("The character '%s' is not saved: %s.", entry.first.c_str(), why);
        else
            entry.second->SaveState(&FindOrAppendChild(*m_stateNode, entry.first));
    }
    // Written from scratch, since entries merely added to the old map would bring back mappings
    // removed in the meantime.
    if (TiXmlElement* old = m_stateNode->FirstChildElement(SPEAKER_MAP))
        m_stateNode->RemoveChild(old);
    TiXmlElement* map = AppendChild(*m_stateNode, SPEAKER_MAP);
    for (const auto& speaker : m_speakers)
    {
        TiXmlElement* entry = AppendChild(*map, "entry");
        entry->SetAttribute("speaker", speaker.first);
        entry->SetAttribute("char", speaker.second);
    }
}

// ---- Commands

cl_Character* cl_CharacterManager::CharacterOrLog(const CommandArguments& args, const char* failure) const
{
    // The first argument is the id. The message serves as the format string with the id as its
    // argument; one without "%s" just leaves the id out. A null message makes the lookup silent.
    cl_Character* character = GetCharacter(args.String(0));
    if (!character && failure)
        LOG_ERROR(failure, args.String(0).c_str());
    return character;
}

bool cl_CharacterManager::CmdAddCharacter(const CommandArguments& args)
{
    // Any other number of arguments does nothing, yet the command still counts as handled.
    if (args.Count() == 2)
        AddCharacter(args.String(0), args.String(1));
    return true;
}

bool cl_CharacterManager::CmdRemoveCharacter(const CommandArguments& args)
{
    RemoveFromScene(args.String(0));
    return true;
}

bool cl_CharacterManager::CmdToggleNavMesh(const CommandArguments& args)
{
    const cl_Character* character = nullptr;
    // A character named but not loaded ends the command with false instead of falling back to the
    // current one.
    if (args.Count() == 1)
    {
        character = CharacterOrLog(args, "Character width id '%s' couldn't be found.");
        if (!character)
            return false;
    }
    else if (const cl_GameComponents* hub = cl_GameComponents::GetInstance())
        character = hub->GetCurrentCharacter();
    // Without a character named or current: the mesh every character is given.
    cl_Navmesh* navmesh = character ? character->GetNavmesh() : m_navmesh;
    if (!navmesh || !m_sceneManager)
    {
        LOG_WARNING("ToggleNavMesh: the characters walk on no navigation mesh to show.");
        return true;
    }
    navmesh->ToggleDebugView(*m_sceneManager);
    return true;
}

// Shared by the four show and hide commands. The slave flag picks between a slave object and a
// submesh, both for the lookup and for the wording of the messages.
bool cl_CharacterManager::SetPartVisible(const CommandArguments& args, const char* command, bool slave,
                                         bool visible)
{
    if (!args.IsString(0))
    {
        LOG_ERROR("The first parameter in a '%s' command needs to be a character id.", command);
        return false;
    }
    if (!args.IsString(1))
    {
        LOG_ERROR(slave ? "The second parameter in a '%s' command needs to be a slave name."
                        : "The second parameter in a '%s' command needs to be a submesh name.",
                  command);
        return false;
    }
    const std::string id = args.String(0);
    const std::string part = args.String(1);
    const cl_Character* character = GetCharacter(id);
    cl_ControlledPuppet* puppet = character ? character->GetPuppet() : nullptr;
    // Stays false for an unknown character, a missing puppet or a missing slave, so the one
    // message at the end covers all these cases.
    bool changed = false;
    if (puppet && slave)
    {
        const st_SlaveObject* found = puppet->FindSlave(part);
        if (found && found->node)
        {
            // The second argument passes the visibility on to the node's children, so objects
            // attached further down follow.
            found->node->setVisible(visible, true);
            changed = true;
        }
    }
    else if (puppet)
        changed = puppet->SetSubMeshVisible(part, visible);
    if (!changed)
        LOG_ERROR(slave ? "Changing visibility of slave '%s' of character '%s' failed."
                        : "Changing visibility of submesh '%s' of character '%s' failed.",
                  part.c_str(), id.c_str());
    return changed;
}

bool cl_CharacterManager::CmdHideSubMesh(const CommandArguments& args)
{
    return SetPartVisible(args, "HideSubMesh", false, false);
}

bool cl_CharacterManager::CmdShowSubMesh(const CommandArguments& args)
{
    return SetPartVisible(args, "ShowSubMesh", false, true);
}

bool cl_CharacterManager::CmdHideSlave(const CommandArguments& args)
{
    return SetPartVisible(args, "HideSlave", true, false);
}

bool cl_CharacterManager::CmdShowSlave(const CommandArguments& args)
{
    return SetPartVisible(args, "ShowSlave", true, true);
}

bool cl_CharacterManager::CmdChangeCertainSlaveMaterial(const CommandArguments& args)
{
    // A negative index names no sub-entity, as one past the last does: neither changes a material.
    cl_Character* character = GetCharacter(args.String(0));
    const int index = args.Int(2);
    // The sign has to be tested before the cast: with a 32-bit unsigned int, -1 would become
    // 4294967295.
    if (character && index >= 0)
        character->SetSubEntityMaterial(args.String(1), static_cast<unsigned int>(index), args.String(3));
    return false;
}

bool cl_CharacterManager::CmdSetSubMeshAssetRef(const CommandArguments& args)
{
    const char* command = "SetSubMeshAssetRef";
    if (!args.IsString(0))
    {
        LOG_ERROR("The first parameter in a '%s' command needs to be a character id.", command);
        return false;
    }
    if (!args.IsString(1))
    {
        LOG_ERROR("The second parameter in a '%s' command needs to be a submesh name.", command);
        return false;
    }
    if (!args.IsString(2))
    {
        LOG_ERROR("The second parameter in a '%s' command needs to be the assetRef.", command);
        return false;
    }
    const cl_Character* character = GetCharacter(args.String(0));
    // The order of the tests guards the calls: the puppet is asked for only when the character
    // exists, and the submesh is changed only when there is a puppet.
    if (!character || !character->GetPuppet() ||
        !character->GetPuppet()->SetSubMeshAssetRef(args.String(1), args.String(2)))
    {
        LOG_ERROR("Changing assetref of submesh '%s' of character '%s' failed.", args.String(1).c_str(),
                  args.String(0).c_str());
        return false;
    }
    return true;
}

bool cl_CharacterManager::SetBlobShadowVisible(const CommandArguments& args, const char* command,
                                               bool visible)
{
    if (!args.IsString(0))
    {
        LOG_ERROR("The first parameter in a '%s' command needs to be a character id.", command);
        return false;
    }
    const cl_Character* character = GetCharacter(args.String(0));
    // Null for an unknown character as well as for one without a blob shadow; both end in the same
    // message.
    cl_BlobShadow* shadow = character ? character->GetBlobShadow() : nullptr;
    if (!shadow)
        LOG_ERROR(visible ? "Showing BlobShadow of character '%s' failed."
                          : "Hiding BlobShadow of character '%s' failed.",
                  args.String(0).c_str());
    else if (visible)
        shadow->Show();
    else
        shadow->Hide();
    return false;
}

bool cl_CharacterManager::CmdShowBlobShadow(const CommandArguments& args)
{
    return SetBlobShadowVisible(args, "ShowBlobShadow", true);
}

bool cl_CharacterManager::CmdHideBlobShadow(const CommandArguments& args)
{
    return SetBlobShadowVisible(args, "HideBlobShadow", false);
}

bool cl_CharacterManager::CmdSetFocusTarget(const CommandArguments& args)
{
    // The slave is optional: with two arguments an empty name is passed, which replaces any slave
    // set before.
    if (cl_Character* character = CharacterOrLog(args, "Could not set focus target - character not found!"))
        character->SetFocus(args.String(1), args.Count() == 3 ? args.String(2) : std::string());
    return true;
}

bool cl_CharacterManager::CmdSetSpeachPosition(const CommandArguments& args)
{
    // An unknown character is logged, but the command still counts as handled; the two commands
    // below behave alike.
    if (cl_Character* character =
            CharacterOrLog(args, "Could not set speach position - character not found!"))
        character->SetSpeechNodeName(args.String(1));
    return true;
}

bool cl_CharacterManager::CmdSetCustomOP(const CommandArguments& args)
{
    if (cl_Character* character =
            CharacterOrLog(args, "Could not set custom off position - character not found!"))
        character->SetCustomObjectPosition(args.String(1));
    return true;
}

bool cl_CharacterManager::CmdSetExamineDistance(const CommandArguments& args)
{
    if (cl_Character* character =
            CharacterOrLog(args, "Could not set examine distance - character not found!"))
        character->SetExamineDistance(args.Float(1));
    return true;
}

bool cl_CharacterManager::CmdScale(const CommandArguments& args)
{
    // Checked before the lookup, so a command with too few arguments reports that and not a
    // missing character.
    if (args.Count() < 2)
    {
        LOG_ERROR("Scaling character failed. Insufficient arguments.");
        return false;
    }
    cl_Character* character = CharacterOrLog(args, "Scaling character '%s' failed.");
    if (!character)
        return false;
    character->StartScaleFade(args.Float(1), args.Float(2));
    return true;
}

bool cl_CharacterManager::CmdMapSpeaker(const CommandArguments& args)
{
    // Giving the same name twice undoes an earlier mapping.
    MapSpeaker(args.String(0), args.String(1));
    return true;
}

bool cl_CharacterManager::CmdStopCharacterAnimation(const CommandArguments& args)
{
    cl_Character* character = GetCharacter(args.String(0));
    if (character)
        character->StopAnimation();
    // An unknown character is reported through the result alone, without a message in the log.
    return character != nullptr;
}
