/*
 * Reports ids that a chapter's data and its game state name but nothing holds, so that a broken
 * reference shows up in the log before play reaches it. Check walks two sources, the asset pools
 * with the sequences' actions and then the game state's XML tree, and both walks hand each id they
 * find to Note. Note asks Holds whether the id can be resolved for its kind and gathers the
 * failures in m_unknown, grouped by source file and id. Only after both walks does Check write the
 * warnings, one for each file and id. Lookups outside the pools go through functions given to the
 * constructor.
 */
#include "assets/AssetReferenceCheck.h"

#include "assets/cl_AssetLogic.h"
#include "assets/cl_AssetPool.h"
#include "assets/cl_CharacterAsset.h"
#include "assets/cl_CharacterPool.h"
#include "assets/cl_ItemPool.h"
#include "assets/cl_PoolManager.h"
#include "assets/cl_ScenePool.h"
#include "assets/cl_SpokentextPool.h"
#include "assets/cl_TextPool.h"
#include "assets/cl_TopicAsset.h"
#include "assets/cl_TopicPool.h"
#include "assets/sequences/cl_SequencePool.h"
#include "common/LogCall.h"
#include "sound/cl_SoundPool.h"

#include <tinyxml.h>

#include <utility>
#include <vector>

namespace
{
// Both spellings mean that a reference was left out on purpose, so Note drops them before a lookup
// could report them as unknown.
bool NamesNothing(std::string_view id)
{
    return id.empty() || id == "none";
}

// The children of parent named kind below its first child named list.
std::vector<const TiXmlElement*> Entries(const TiXmlElement& parent, const char* list, const char* kind)
{
    // A missing list element gives an empty vector, so the loops in CheckTree need no test of
    // their own. Only direct children of the list count.
    std::vector<const TiXmlElement*> entries;
    const TiXmlElement* holder = parent.FirstChildElement(list);
    for (const TiXmlElement* entry = holder ? holder->FirstChildElement(kind) : nullptr; entry;
         entry = entry->NextSiblingElement(kind))
        entries.push_back(entry);
    return entries;
}

// Place carries plain C strings, and Note leaves the name out when the pointer is null. The empty
// string instead keeps the quotes in the message, as in "in the state of the item ''", which shows
// that the element has no id.
const char* AttributeOrNone(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? value : "";
}
} // namespace

// The functions may be empty. An empty movie test or resolver makes Holds accept the ids of its
// kinds, as nothing can then be said against them; an empty minigame test only leaves the decision
// to the pools.
AssetReferenceCheck::AssetReferenceCheck(const cl_PoolManager& pools, MinigameTest isMinigame,
                                         MovieTest hasMovie, ReferenceResolvers resolvers)
    : m_pools(pools), m_isMinigame(std::move(isMinigame)), m_hasMovie(std::move(hasMovie)),
      m_resolvers(std::move(resolvers))
{
}

// Returns the number of warnings written, which is the number of different ids per file and not of
// places. An id that one file names three times adds 1 here, while its line says "3 times"; the
// same id in two files adds 2.
int AssetReferenceCheck::Check(const TiXmlElement& gamestate, const std::string& source)
{
    // The findings are a member that Note fills, so those of an earlier call must go or they would
    // be logged and counted again.
    m_unknown.clear();
    CheckPools();
    CheckTree(gamestate, source);
    int logged = 0;
    for (const auto& file : m_unknown)
    {
        for (const auto& unknown : file.second)
        {
            // A line reads, for example: topics.xml names the text 'text_a', which no pool holds
            // (first in the topic 'topics_b' (titleref); 2 times).
            LOG_WARNING("%s names the %s '%s', which no %s holds (first %s; %i time%s).", file.first.c_str(),
                        unknown.second.kind, unknown.first.c_str(), unknown.second.holder,
                        unknown.second.firstPlace.c_str(), unknown.second.count,
                        unknown.second.count == 1 ? "" : "s");
            ++logged;
        }
    }
    return logged;
}

void AssetReferenceCheck::CheckPools()
{
    std::vector<cl_Asset*> assets;
    const cl_TopicPool& topicPool = *m_pools.GetTopicPool();
    topicPool.GetAllAssets(assets);
    for (const cl_Asset* asset : assets)
    {
        const auto* topic = dynamic_cast<const cl_TopicAsset*>(asset);
        if (!topic)
            continue;
        // An asset knows its own file or, failing that, its pool stands in for it, so the pool has
        // to be the one the asset came from.
        const std::string source = SourceOf(topic->GetSourceFile(), topicPool);
        const Place place{"in the topic", topic->GetId().c_str()};
        Note(topic->GetParentRef(), TOPIC, source, place, "parentref");
        Note(topic->GetPlayerCharRef(), CHARACTER, source, place, "playercharref");
        Note(topic->GetFileTitleRef(), TEXT, source, place, "titleref");
        Note(topic->GetFileSequenceRef(), SEQUENCE, source, place, "sequenceref");
    }
    // Every pool is read by now, so a parameter naming an asset of a pool read later is found.
    for (const cl_AssetPool* pool : m_pools.GetPools())
    {
        pool->GetAllAssets(assets);
        for (const cl_Asset* asset : assets)
        {
            const cl_AssetLogic* logic = asset->GetLogic();
            if (!logic)
                continue;
            // Each parameter value is looked up as if it were an id, whatever the parameter is
            // called; the parameter's name only goes into the message, where an attribute's name
            // stands otherwise.
            for (const auto& parameter : logic->GetParams())
                Note(parameter.second, ASSET_OR_MINIGAME, SourceOf(asset->GetSourceFile(), *pool),
                     Place{"in the logic parameters of", asset->GetId().c_str()}, parameter.first.c_str());
        }
    }
    const cl_CharacterPool& characterPool = *m_pools.GetCharacterPool();
    characterPool.GetAllAssets(assets);
    for (const cl_Asset* asset : assets)
    {
        const auto* character = dynamic_cast<const cl_CharacterAsset*>(asset);
        if (!character)
            continue;
        for (const std::string& topicId : character->GetTopics())
            Note(topicId, TOPIC, SourceOf(character->GetSourceFile(), characterPool),
                 Place{"in the topics of the character", character->GetId().c_str()});
    }
    CheckSequences();
}

void AssetReferenceCheck::CheckSequences()
{
    const cl_SequencePool& sequencePool = *m_pools.GetSequencePool();
    // The id in the reference is a view into the action. Note copies it into a string at once, so
    // nothing outlives the visit.
    sequencePool.VisitActionReferences(
        [this, &sequencePool](const cl_Asset& sequence, const std::string& actionId,
                              const ActionReference& reference)
        {
            Note(reference.id, KindOf(reference.kind), SourceOf(sequence.GetSourceFile(), sequencePool),
                 Place{"in the action", actionId.c_str(), sequence.GetId().c_str()}, reference.attribute);
        });
}

void AssetReferenceCheck::CheckTree(const TiXmlElement& gamestate, const std::string& source)
{
    // An absent attribute is no reference and is passed over; an attribute that is there but empty
    // or "none" is dropped later, by Note.
    const auto note =
        [this, &source](const TiXmlElement& element, const char* attribute, Kind kind, const Place& place)
    {
        if (const char* id = element.Attribute(attribute))
            Note(id, kind, source, place, attribute);
    };

    if (const TiXmlElement* scene = gamestate.FirstChildElement("currentscene"))
        note(*scene, "sceneid", SCENE, {"as the current scene"});
    if (const TiXmlElement* character = gamestate.FirstChildElement("currentcharacter"))
        note(*character, "characterid", CHARACTER, {"as the current character"});
    for (const TiXmlElement* item : Entries(gamestate, "items", "item"))
    {
        // The list keeps the looks of patch items and scene objects too, so its ids need not be assets.
        const Place place{"in the state of the item", AttributeOrNone(*item, "idref")};
        note(*item, "currentscene", SCENE, place);
        note(*item, "mouseoverref", TEXT, place);
        note(*item, "nameref", TEXT, place);
        // Interactions lie directly below the item without a list element around them, so Entries
        // does not fit here.
        for (const TiXmlElement* interaction = item->FirstChildElement("interaction"); interaction;
             interaction = interaction->NextSiblingElement("interaction"))
        {
            note(*interaction, "sequenceref", SEQUENCE, place);
            note(*interaction, "item", ITEM_OR_CHARACTER, place);
        }
        for (const TiXmlElement* mouseOver = item->FirstChildElement("interactmouseover"); mouseOver;
             mouseOver = mouseOver->NextSiblingElement("interactmouseover"))
        {
            note(*mouseOver, "itemref", ITEM_OR_CHARACTER, place);
            note(*mouseOver, "textref", TEXT, place);
        }
    }
    for (const TiXmlElement* scene : Entries(gamestate, "scenes", "scene"))
        note(*scene, "idref", SCENE, {"in the scene states"});
    for (const TiXmlElement* topic : Entries(gamestate, "topics", "topic"))
    {
        // Unlike an item's state, a topic's state must belong to an asset, so its own idref is
        // checked as well as the references in it.
        const Place place{"in the state of the topic", AttributeOrNone(*topic, "idref")};
        note(*topic, "idref", TOPIC, place);
        note(*topic, "titleref", TEXT, place);
        note(*topic, "sequenceref", SEQUENCE, place);
    }
    // Logic states of all kinds of assets share this list, so the id may lie in whichever pool.
    for (const TiXmlElement* logic : Entries(gamestate, "logics", "logic"))
        note(*logic, "idref", ANY_ASSET, {"in the logic states"});
    for (const TiXmlElement* owner : Entries(gamestate, "inventory", "character"))
    {
        const Place place{"in the inventory of", AttributeOrNone(*owner, "characterid")};
        note(*owner, "characterid", CHARACTER, place);
        for (const TiXmlElement* item = owner->FirstChildElement("item"); item;
             item = item->NextSiblingElement("item"))
            note(*item, "itemid", ITEM_OR_CHARACTER, place);
    }
    for (const TiXmlElement* member : Entries(gamestate, "party", "member"))
        note(*member, "characterid", CHARACTER, {"in the party"});
}

// Records an id that cannot be resolved. The kind, the holder and the place are those of the first
// failure in that file; later ones only raise the count. An id missing first as a text and then as
// a sequence is therefore one entry, called a text, with a count of 2.
void AssetReferenceCheck::Note(std::string_view id, Kind kind, const std::string& source, const Place& place,
                               const char* attribute)
{
    if (NamesNothing(id))
        return;
    const std::string text(id);
    if (Holds(text, kind))
        return;
    // The index operator creates the entry on the first failure, and its count of 0 is what tells
    // a new entry from a known one below.
    Unknown& unknown = m_unknown[source][text];
    if (unknown.count++ > 0)
        return;
    unknown.kind = KindName(kind);
    unknown.holder = HolderName(kind);
    unknown.firstPlace = place.text;
    if (place.name)
        unknown.firstPlace += std::string(" '") + place.name + "'";
    // Only actions set the sequence, which gives for example: in the action 'a1' of the sequence
    // 's1' (textref).
    if (place.sequence)
        unknown.firstPlace += std::string(" of the sequence '") + place.sequence + "'";
    if (attribute)
        unknown.firstPlace += std::string(" (") + attribute + ")";
}

// Kinds with a fixed home return from the switch. Those that break out of it, a logic state's
// owner and a logic parameter that is no minigame, go on to the search through the pools.
bool AssetReferenceCheck::Holds(const std::string& id, Kind kind) const
{
    switch (kind)
    {
    case ITEM_OR_CHARACTER:
        return m_pools.FindItemOrCharacter(id) != nullptr;
    case ITEM:
        return m_pools.GetItemPool()->FindAsset(id) != nullptr;
    case CHARACTER:
        return m_pools.GetCharacterPool()->FindAsset(id) != nullptr;
    case SCENE:
        return m_pools.GetScenePool()->FindAsset(id) != nullptr;
    case SEQUENCE:
        return m_pools.GetSequencePool()->FindAsset(id) != nullptr;
    case TEXT:
        return m_pools.GetTextPool()->FindAsset(id) != nullptr;
    case SPOKEN_TEXT:
        return m_pools.GetSpokentextPool()->FindAsset(id) != nullptr;
    case MOVIE:
        // Without a movie test the answer is yes, so that no movie is reported merely because it
        // could not be looked up.
        return !m_hasMovie || m_hasMovie(id);
    case SOUND:
        return !m_resolvers.sounds || m_resolvers.sounds->HasSoundDefinition(id);
    case SCENE_CHARACTER:
        return IsCharacter(id);
    case SCENE_ITEM:
        return IsSceneItem(id);
    case SCENE_ITEM_OR_CHARACTER:
        return IsSceneItem(id) || IsCharacter(id);
    case SCENE_OBJECT:
        return id == "avatar" || IsSceneItem(id) || IsCharacter(id);
    case SCENE_OBJECT_OR_PATCH_ITEM:
        // IsItem takes the place of IsSceneItem here because patch items, which have no scene
        // object, are allowed too.
        return id == "avatar" || IsItem(id) || IsCharacter(id);
    case VISUAL_STATE_HOLDER:
        return id == "avatar" || m_pools.FindItemOrCharacter(id) || IsItem(id) || IsCharacter(id);
    case PATCH:
        return IsPatch(id);
    case TOPIC:
        return m_pools.GetTopicPool()->FindAsset(id) != nullptr;
    case ASSET_OR_MINIGAME:
        if (m_isMinigame && m_isMinigame(id))
            return true;
        break;
    case ANY_ASSET:
        break;
    }
    // Asset ids begin with their pool's name ("items_key"): that pool holds most of them, and asking it
    // first spares the walk through up to ten pools for each of a chapter's logic states.
    for (const cl_AssetPool* pool : m_pools.GetPools())
    {
        // For the pool "items" and the id "items_key" the first five characters match, so that
        // pool is asked. An id shorter than the name simply compares unequal. The prefix only sets
        // the order: an id that misses here still gets the full search below.
        if (id.compare(0, pool->GetName().size(), pool->GetName()) == 0 && pool->FindAsset(id))
            return true;
    }
    return m_pools.FindAsset(id) != nullptr;
}

bool AssetReferenceCheck::IsSceneItem(const std::string& id) const
{
    // As in the three tests below, a missing resolver counts as a yes.
    return !m_resolvers.isSceneItem || m_resolvers.isSceneItem(id);
}

bool AssetReferenceCheck::IsItem(const std::string& id) const
{
    return !m_resolvers.isItem || m_resolvers.isItem(id);
}

bool AssetReferenceCheck::IsCharacter(const std::string& id) const
{
    return !m_resolvers.isCharacter || m_resolvers.isCharacter(id);
}

bool AssetReferenceCheck::IsPatch(const std::string& id) const
{
    return !m_resolvers.isPatch || m_resolvers.isPatch(id);
}

// Gives the word for the warning's "names the ...". Kinds that differ only in where they are
// looked up may share a word. The results are literals, so Unknown can keep the bare pointers.
const char* AssetReferenceCheck::KindName(Kind kind)
{
    switch (kind)
    {
    case ITEM_OR_CHARACTER:
    case ITEM:
        return "item";
    case CHARACTER:
    case SCENE_CHARACTER:
        return "character";
    case SCENE:
        return "scene";
    case SEQUENCE:
        return "sequence";
    case TEXT:
        return "text";
    case SPOKEN_TEXT:
        return "spoken text";
    case MOVIE:
        return "movie";
    case SOUND:
        return "sound";
    case SCENE_ITEM:
        return "scene item";
    case SCENE_ITEM_OR_CHARACTER:
        return "scene item or character";
    case SCENE_OBJECT:
        return "scene object";
    case SCENE_OBJECT_OR_PATCH_ITEM:
        return "scene object or patch item";
    case VISUAL_STATE_HOLDER:
        return "asset, character or item";
    case PATCH:
        return "patch";
    case TOPIC:
        return "topic";
    case ASSET_OR_MINIGAME:
        return "asset or minigame";
    case ANY_ASSET:
        break;
    }
    return "asset";
}

// Completes "which no ... holds" in the warning, so it must name the place where Holds looked for
// that kind. The kinds looked up in the pools alone share the default.
const char* AssetReferenceCheck::HolderName(Kind kind)
{
    switch (kind)
    {
    case MOVIE:
        return "resource location";
    case SOUND:
        return "sound definition";
    case SCENE_CHARACTER:
    case SCENE_ITEM:
    case SCENE_ITEM_OR_CHARACTER:
    case SCENE_OBJECT:
    case SCENE_OBJECT_OR_PATCH_ITEM:
        return "data file";
    case VISUAL_STATE_HOLDER:
        return "pool or data file";
    case PATCH:
        return "scene";
    default:
        break;
    }
    return "pool";
}

AssetReferenceCheck::Kind AssetReferenceCheck::KindOf(ActionReference::Kind kind)
{
    switch (kind)
    {
    case ActionReference::CHARACTER:
        // Not the CHARACTER kind of this class: an action needs a character that the character
        // manager holds, and being in the character pool does not answer that. The pool lookup
        // stays for topics, the party and the other places that name character assets.
        return SCENE_CHARACTER;
    case ActionReference::ITEM:
        return ITEM;
    case ActionReference::ITEM_OR_CHARACTER:
        return ITEM_OR_CHARACTER;
    case ActionReference::TEXT:
        return TEXT;
    case ActionReference::SPOKEN_TEXT:
        return SPOKEN_TEXT;
    case ActionReference::SOUND:
        return SOUND;
    case ActionReference::SCENE_ITEM:
        return SCENE_ITEM;
    case ActionReference::SCENE_ITEM_OR_CHARACTER:
        return SCENE_ITEM_OR_CHARACTER;
    case ActionReference::SCENE_OBJECT:
        return SCENE_OBJECT;
    case ActionReference::SCENE_OBJECT_OR_PATCH_ITEM:
        return SCENE_OBJECT_OR_PATCH_ITEM;
    case ActionReference::VISUAL_STATE_HOLDER:
        return VISUAL_STATE_HOLDER;
    case ActionReference::PATCH:
        return PATCH;
    case ActionReference::MOVIE:
        break;
    }
    return MOVIE;
}

std::string AssetReferenceCheck::SourceOf(const std::string& assetFile, const cl_AssetPool& pool)
{
    // For an asset without a file of its own in the pool "items" this gives "items.xml". The
    // result is also the key under which Note groups the findings, so such assets of one pool are
    // reported under one name.
    return assetFile.empty() ? pool.GetName() + ".xml" : assetFile;
}
