/*
 * Keeps the game's changeable data in one XML tree and gives typed access to it. m_tree owns the
 * nodes, m_root points into them and m_indices speeds up lookups among them, so the three must
 * change together, as in Clear and PutTree. ReplaceTree and AdoptTree differ only in where the
 * tree comes from and meet in PutTree. The getters and setters for current values work on children
 * of the root, while item, topic, scene and logic states go through FindState and AddState.
 * SwitchChapter leaves the tree alone and concerns the asset pools.
 */
#include "assets/cl_GameState.h"

#include "assets/IGameStateListener.h"
#include "assets/cl_PoolManager.h"
#include "assets/cl_TextPool.h"
#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlName.h"

#include <tinyxml.h>

namespace
{
// LinkEndChild passes ownership of the new element to the parent, so the returned pointer is
// borrowed and must not be deleted by the caller.
TiXmlElement* AppendElement(TiXmlNode& parent, const std::string& name)
{
    TiXmlElement* element = new TiXmlElement(name);
    parent.LinkEndChild(element);
    return element;
}

// False, with a log line, for an element that cannot be the tree.
bool IsGameState(const TiXmlElement& element)
{
    if (element.ValueStr() == "gamestate")
        return true;
    LOG_ERROR("The element '%s' is no game state; the game state stays as it was.",
              element.ValueStr().c_str());
    return false;
}
} // namespace

cl_GameState::cl_GameState() = default;

cl_GameState::~cl_GameState() = default;

void cl_GameState::AddListener(IGameStateListener* listener)
{
    m_listeners.Add(listener);
}

void cl_GameState::RemoveListener(IGameStateListener* listener)
{
    m_listeners.Remove(listener);
}

void cl_GameState::Clear()
{
    // The indices and the root pointer go before the nodes they refer to. By the time the
    // listeners are told, GetRoot gives null and the getters give their fallbacks.
    m_indices.clear();
    m_root = nullptr;
    m_tree.reset();
    m_listeners.Tell([](IGameStateListener& listener) { listener.NotifyGameStateCleared(); });
}

void cl_GameState::SwitchChapter(const std::string& chapterFolder, const std::string& commonFolder,
                                 ILoadingProgress* progress)
{
    if (chapterFolder == m_chapterFolder)
        return;
    // Sent before the folder changes and the pools reload, so a listener still reads the old
    // folder from GetChapterFolder and can let go of assets of the old chapter.
    m_listeners.Tell([](IGameStateListener& listener) { listener.NotifyChapterChanged(); });
    // Stored before the reload, so code that runs during it already gets the new folder from
    // GetChapterFolder.
    m_chapterFolder = chapterFolder;
    if (!m_poolReloader)
    {
        LOG_ERROR("No pool manager to load the pools of '%s'.", chapterFolder.c_str());
        return;
    }
    m_poolReloader->ReloadPools(chapterFolder, commonFolder, progress);
}

bool cl_GameState::ReplaceTree(const TiXmlElement& gamestate)
{
    if (!IsGameState(gamestate))
        return false;
    auto copy = std::make_unique<TiXmlElement>(gamestate);
    // Taken before the move below empties copy. The element itself stays at its address on the
    // heap, so the reference remains good after ownership has passed on.
    TiXmlElement& root = *copy;
    PutTree(std::move(copy), root);
    return true;
}

bool cl_GameState::AdoptTree(std::unique_ptr<TiXmlDocument> document, TiXmlElement& gamestate)
{
    // On refusal the document, which was passed by value, is destroyed with the parameter, and
    // gamestate with it; the caller must not use the element after false.
    if (!IsGameState(gamestate))
        return false;
    // m_tree then owns the whole document while m_root points at an element inside it, so the
    // nodes around the game live as long as the tree does.
    PutTree(std::move(document), gamestate);
    return true;
}

void cl_GameState::PutTree(std::unique_ptr<TiXmlNode> tree, TiXmlElement& root)
{
    // Held in a local until the function ends, which is after NotifyListeners: a listener may
    // still hold pointers into the old nodes while it handles the news. The getters already read
    // the new tree by then.
    const std::unique_ptr<TiXmlNode> oldTree = std::move(m_tree);
    m_indices.clear();
    m_tree = std::move(tree);
    m_root = &root;
    NotifyListeners();
}

void cl_GameState::NotifyListeners()
{
    // Two full passes, so that no listener starts on the new state in Loaded before the others
    // have had their Loading call.
    m_listeners.Tell([](IGameStateListener& listener) { listener.NotifyGameStateLoading(); });
    m_listeners.Tell([this](IGameStateListener& listener) { listener.NotifyGameStateLoaded(this); });
}

void cl_GameState::NotifySaving()
{
    m_listeners.Tell([this](IGameStateListener& listener) { listener.NotifyGameStateSaving(this); });
}

std::string cl_GameState::GetCurrentSceneId() const
{
    return ReadAttribute("currentscene", "sceneid", "");
}

std::string cl_GameState::GetCurrentBackdrop() const
{
    return ReadAttribute("currentscene", "backdrop", "default");
}

std::string cl_GameState::GetCurrentCharacterId() const
{
    return ReadAttribute("currentcharacter", "characterid", "");
}

std::string cl_GameState::GetCurrentChapter() const
{
    const TiXmlElement* chapter = FindChild("currentchapter");
    const TiXmlText* text = chapter ? FirstText(*chapter) : nullptr;
    return text ? text->ValueStr() : std::string();
}

// Follows a chain: "characterid" names the child of "currenthint", that child's text is a text id,
// and the texts pool turns the id into the text. With character "anna" and <anna>hint_3</anna>,
// the result is the text of "hint_3".
std::string cl_GameState::GetCurrentHint() const
{
    const TiXmlElement* hints = FindChild("currenthint");
    const std::string characterId = GetCurrentCharacterId();
    const TiXmlElement* hint =
        hints && !characterId.empty() ? hints->FirstChildElement(characterId) : nullptr;
    const TiXmlText* textId = hint ? FirstText(*hint) : nullptr;
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    return textId && pools ? pools->GetTextPool()->GetText(textId->ValueStr()) : std::string();
}

void cl_GameState::SetCurrentSceneId(const std::string& id)
{
    WriteAttribute("currentscene", "sceneid", id);
}

void cl_GameState::SetCurrentBackdrop(const std::string& name)
{
    WriteAttribute("currentscene", "backdrop", name);
}

void cl_GameState::SetCurrentCharacterId(const std::string& id)
{
    WriteAttribute("currentcharacter", "characterid", id);
}

void cl_GameState::SetCurrentChapter(const std::string& chapterId)
{
    TiXmlElement* chapter = FindOrCreateChild("currentchapter");
    if (!chapter)
        return;
    // An existing text node is overwritten in place, as GetCurrentChapter reads the first one and
    // would not see a second one appended behind it.
    if (TiXmlText* text = FirstText(*chapter))
        text->SetValue(chapterId);
    else
        chapter->LinkEndChild(new TiXmlText(chapterId));
}

void cl_GameState::SetCurrentHint(const std::string& characterId, const std::string& textId)
{
    if (!m_root)
        return;
    // Checked before anything is created, since an element with a malformed name would be saved as
    // XML that cannot be read back.
    if (!IsXmlName(characterId))
    {
        LOG_ERROR("The character id '%s' cannot name an element; its hint '%s' is not kept.",
                  characterId.c_str(), textId.c_str());
        return;
    }
    TiXmlElement* hints = FindOrCreateChild("currenthint");
    TiXmlElement* hint = hints->FirstChildElement(characterId);
    if (!hint)
        hint = AppendElement(*hints, characterId);
    // Drops the earlier text, so that the new id is the first text, which is the one
    // GetCurrentHint reads.
    hint->Clear();
    hint->LinkEndChild(new TiXmlText(textId));
}

TiXmlElement* cl_GameState::GetItemState(const std::string& id)
{
    if (!m_root)
        return nullptr;
    if (TiXmlElement* state = FindState("items", "item", id))
        return state;
    // rfind with position 0 tests for a prefix: "items_lamp" is logged, whereas "characters_anna"
    // gets its state without a log line. Characters share this list because they are items too.
    if (id.rfind("items", 0) == 0)
        LOG_ERROR("No State found for item '%s'. Creating an empty one.", id.c_str());
    TiXmlElement* state = AddState("items", "item", id);
    // With mode "none" a freshly made state makes cl_ItemAsset::AllowsInteraction false until
    // another mode is set.
    state->SetAttribute("interactionmode", "none");
    state->SetAttribute("visualisation", "default");
    return state;
}

// The created state holds nothing but its "idref"; unlike an item state it gets no default
// attributes.
TiXmlElement* cl_GameState::GetTopicState(const std::string& id)
{
    if (!m_root)
        return nullptr;
    if (TiXmlElement* state = FindState("topics", "topic", id))
        return state;
    LOG_ERROR("No State found for topic '%s'. Creating an empty one.", id.c_str());
    return AddState("topics", "topic", id);
}

TiXmlElement* cl_GameState::GetSceneState(const std::string& id)
{
    // Needs no check for a tree, as FindState passes a null list on when there is no root.
    return FindState("scenes", "scene", id);
}

TiXmlElement* cl_GameState::GetLogicState(const std::string& id)
{
    if (!m_root)
        return nullptr;
    // A missing logic state is created without a log line, unlike a topic state.
    if (TiXmlElement* state = FindState("logics", "logic", id))
        return state;
    return AddState("logics", "logic", id);
}

const TiXmlElement* cl_GameState::FindChild(const char* name) const
{
    return m_root ? m_root->FirstChildElement(name) : nullptr;
}

TiXmlElement* cl_GameState::FindOrCreateChild(const char* name)
{
    if (!m_root)
        return nullptr;
    TiXmlElement* child = m_root->FirstChildElement(name);
    return child ? child : AppendElement(*m_root, name);
}

std::string cl_GameState::ReadAttribute(const char* element, const char* attribute,
                                        const char* fallback) const
{
    const TiXmlElement* found = FindChild(element);
    const char* value = found ? found->Attribute(attribute) : nullptr;
    // The fallback stands in for a missing attribute only; one that is present but empty is
    // returned as the empty string.
    return value ? value : fallback;
}

void cl_GameState::WriteAttribute(const char* element, const char* attribute, const std::string& value)
{
    if (TiXmlElement* found = FindOrCreateChild(element))
        found->SetAttribute(attribute, value);
}

TiXmlElement* cl_GameState::FindState(const char* list, const char* kind, const std::string& id)
{
    TiXmlElement* states = m_root ? m_root->FirstChildElement(list) : nullptr;
    // The map makes an empty index the first time a list is asked for. The list element is looked
    // up anew on each call, so a list created since the last call is found.
    return m_indices[list].Find(states, kind, id);
}

// Needs a tree, because the result of FindOrCreateChild is used unchecked; the callers test m_root
// first. They also call FindState before this, which keeps a second element with the same id from
// being added.
TiXmlElement* cl_GameState::AddState(const char* list, const char* kind, const std::string& id)
{
    TiXmlElement* state = AppendElement(*FindOrCreateChild(list), kind);
    state->SetAttribute("idref", id);
    // Tells the index of the new element, so that the next FindState for this id can find it
    // instead of leading to another creation.
    m_indices[list].Appended(state, id);
    return state;
}
