#pragma once

#include "assets/ActionReference.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

class TiXmlElement;
class cl_AssetPool;
class cl_PoolManager;
class cl_SoundPool;

// What the game's parts that resolve the names a sequence's actions give besides the pools' ids know, read
// before the check: the sound definitions, and tests of the item, character and scene managers' names. A
// part left out takes every name it would resolve as known.
struct ReferenceResolvers
{
    using NameTest = std::function<bool(const std::string& name)>;

    const cl_SoundPool* sounds = nullptr;
    NameTest isSceneItem; // an item with a scene object, by id or alias
    NameTest isItem;      // an item of either kind, by id or alias
    NameTest isCharacter;
    NameTest isPatch; // a backdrop patch of any scene, by id
};

// Finds the ids that a chapter's data names but none of its pools holds: in the topics (parent, player
// character, title, sequence), the characters' topic lists, the logic parameters of every asset (which
// may name a minigame instead), the actions of the sequences (texts, spoken texts, items; movies, which
// a resource location holds; sounds, which the sound definitions hold; the scene items, patch items and
// characters that the data files define, where "avatar" stands for the current character; the patches
// that the scenes' backdrops define) and a game-state tree (the current scene and character; the scenes,
// used items, sequences and texts that the items' states name; the scene, topic and logic states; the
// inventories and the party). A game would run past each of them without a word, so an author could not
// find the slip.
//
// Each unknown id is logged once per check, as a warning that names the id, the file it is named in and
// the first place there, with how often the file names it. "none" and empty values name nothing.
class AssetReferenceCheck
{
public:
    // Tells whether an id names a minigame, which a logic parameter may name in place of an asset.
    using MinigameTest = std::function<bool(const std::string& id)>;
    // Tells whether a movie file is there to be played.
    using MovieTest = std::function<bool(const std::string& file)>;

    // Without hasMovie every movie is taken as there.
    AssetReferenceCheck(const cl_PoolManager& pools, MinigameTest isMinigame, MovieTest hasMovie = nullptr,
                        ReferenceResolvers resolvers = {});

    // Checks the pools' own references and the tree (the root `gamestate`), which came from source (a file
    // name for the log). Returns how many unknown ids were logged.
    int Check(const TiXmlElement& gamestate, const std::string& source);

private:
    enum Kind
    {
        ITEM_OR_CHARACTER,
        ITEM,
        CHARACTER,
        SCENE,
        SEQUENCE,
        TEXT,
        SPOKEN_TEXT,
        MOVIE,
        SOUND,
        SCENE_CHARACTER,
        SCENE_ITEM,
        SCENE_ITEM_OR_CHARACTER,
        SCENE_OBJECT,
        SCENE_OBJECT_OR_PATCH_ITEM,
        VISUAL_STATE_HOLDER,
        PATCH,
        TOPIC,
        ANY_ASSET,
        ASSET_OR_MINIGAME,
    };
    // Where an id is named, for the log: the text, then the name in quotes when there is one ("in the
    // state of the item 'items_key'") and the sequence holding it ("in the action 'talk' of the sequence
    // 'sequences_keeper_talk'"). Most ids are found, so the whole text is put together only for an
    // unknown one.
    struct Place
    {
        std::string_view text;
        const char* name = nullptr;
        const char* sequence = nullptr;
    };
    struct Unknown
    {
        const char* kind = "";   // as the first place names it
        const char* holder = ""; // what would hold it
        std::string firstPlace;
        int count = 0;
    };

    void CheckPools();
    void CheckSequences();
    void CheckTree(const TiXmlElement& gamestate, const std::string& source);
    // Notes the id when it names nothing of the kind; place and the attribute (when not null) say where,
    // for the log.
    void Note(std::string_view id, Kind kind, const std::string& source, const Place& place,
              const char* attribute = nullptr);
    bool Holds(const std::string& id, Kind kind) const;
    // Whether the item or character manager knows the id; a manager not there takes it as known.
    bool IsSceneItem(const std::string& id) const;
    bool IsItem(const std::string& id) const;
    bool IsCharacter(const std::string& id) const;
    // Whether a scene's definition holds a patch of that id; without the scene manager it is taken.
    bool IsPatch(const std::string& id) const;
    static const char* KindName(Kind kind);
    // What would hold an id of the kind, for the log.
    static const char* HolderName(Kind kind);
    static Kind KindOf(ActionReference::Kind kind);
    // The file an asset of the pool came from: its asset file, else the pool's index file.
    static std::string SourceOf(const std::string& assetFile, const cl_AssetPool& pool);

    const cl_PoolManager& m_pools;
    MinigameTest m_isMinigame;
    MovieTest m_hasMovie;
    ReferenceResolvers m_resolvers;
    // Per source file, per unknown id.
    std::map<std::string, std::map<std::string, Unknown>> m_unknown;
};
