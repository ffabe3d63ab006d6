/*
 * Owns the asset pools and connects them to the game state, the game time and the script commands
 * sent to "poolmanager". Events reach an asset's logic at once or wait in m_delayedEvents, which
 * Update counts down and which is written to and read from the game state's XML. Loading a state
 * stops the logics, then binds, restores and starts the pools in separate passes. Commands run
 * through the table COMMANDS: ExecuteCmd finds the row, looks up the subject asset and calls the
 * row's function. Waiting events hold ids, not pointers, so they outlast a reload of the assets.
 */
#include "assets/cl_PoolManager.h"

#include "assets/cl_Asset.h"
#include "assets/cl_AssetLogic.h"
#include "assets/cl_AssetPool.h"
#include "assets/cl_CharacterAsset.h"
#include "assets/cl_CharacterPool.h"
#include "assets/cl_CutscenePool.h"
#include "assets/cl_ItemPool.h"
#include "assets/cl_MinigamePool.h"
#include "assets/cl_ScenePool.h"
#include "assets/cl_SpokentextPool.h"
#include "assets/cl_TaskPool.h"
#include "assets/cl_TextPool.h"
#include "assets/cl_TopicAsset.h"
#include "assets/cl_TopicPool.h"
#include "assets/sequences/cl_SequencePool.h"
#include "common/ArgumentXml.h"
#include "common/CommandArguments.h"
#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlParse.h"
#include "common/cl_ArgList.h"
#include "common/cl_ArgTable.h"
#include "common/cl_Command.h"
#include "common/cl_GameTime.h"
#include "common/cl_ScriptSystem.h"
#include "gamecomponents/cl_GameComponents.h"
#include "gui/ILoadingProgress.h"
#include "statechart/cl_SCLuaDataBinding.h"
#include "statechart/cl_StateChartSystem.h"

#include <tinyxml.h>

#include <cstdio>
#include <initializer_list>
#include <limits>
#include <unordered_map>

namespace
{
// ReadDelayedEvents and WriteDelayedEvents share this element name; if it changes, the waiting
// events in states saved before are no longer found.
const char* const DELAYED_EVENT = "delayedevent";

void SetBindingDisabled(bool disabled)
{
    // Without a state chart system there is no binding to switch, so a pause then does nothing.
    if (const cl_StateChartSystem* system = cl_StateChartSystem::GetInstance())
        system->GetDataBinding()->SetDisabled(disabled);
}

// While it lives the charts' data binding evaluates no condition and runs no script, so charts that are
// stopped or deleted meanwhile run no exit content.
class BindingPause
{
public:
    // The guard does not remember an earlier setting: its end passes false whatever was set
    // before. Keep pauses from nesting, or the inner one's end switches the binding on while the
    // outer one still runs.
    BindingPause() { SetBindingDisabled(true); }
    ~BindingPause() { SetBindingDisabled(false); }
    // A copy would switch the binding on again at its own end, before the first guard is done.
    BindingPause(const BindingPause&) = delete;
    BindingPause& operator=(const BindingPause&) = delete;
};

// Where an asset was read from, for a log line: its file, else its pool's index file.
std::string SourceOf(const cl_Asset& asset)
{
    // An asset without a pool gives an empty pool name. An asset of the pool "items" without a
    // source file gives "items.xml (pool items)".
    const std::string pool = asset.GetPool() ? asset.GetPool()->GetName() : std::string();
    const std::string file = asset.GetSourceFile().empty() ? pool + ".xml" : asset.GetSourceFile();
    return file + " (pool " + pool + ")";
}

// Logs every id that assets of two pools share. Each pool takes its own, but the game state keeps the
// states of both under the one id, and an event sent to the id reaches only the asset found first.
void WarnSharedIds(const std::vector<cl_AssetPool*>& pools)
{
    // Maps each id to the first asset met with it, in the order of m_pools. A third asset with the
    // same id is therefore reported against the first, not the second.
    std::unordered_map<std::string, const cl_Asset*> owners;
    // Reused for each pool, so GetAllAssets has to replace the contents: if it appended, assets of
    // earlier pools would come round again and be reported as sharing an id with themselves.
    std::vector<cl_Asset*> assets;
    for (const cl_AssetPool* pool : pools)
    {
        pool->GetAllAssets(assets);
        for (const cl_Asset* asset : assets)
        {
            // emplace leaves an existing entry as it is and returns it, which gives the log line
            // its other asset. That asset need not be the one events reach: m_pools starts with
            // the items, while FindAsset asks the characters first.
            const auto added = owners.emplace(asset->GetId(), asset);
            if (!added.second)
                LOG_WARNING("Asset id '%s' of %s is also the id of %s; the two share one state in the game "
                            "state, and events sent to the id reach only one of them.",
                            asset->GetId().c_str(), SourceOf(*asset).c_str(),
                            SourceOf(*added.first->second).c_str());
        }
    }
}
} // namespace

// Members are initialized in the order of their declaration, whatever the order here, so m_pools
// must be declared after the unique_ptrs whose raw pointers it takes. m_pools owns nothing. Its
// order is the order of loading, binding, restoring and saving; FindAsset has an order of its own.
cl_PoolManager::cl_PoolManager(cl_CommandDistributor& distributor)
    : m_itemPool(std::make_unique<cl_ItemPool>()), m_textPool(std::make_unique<cl_TextPool>()),
      m_scenePool(std::make_unique<cl_ScenePool>()), m_topicPool(std::make_unique<cl_TopicPool>()),
      m_characterPool(std::make_unique<cl_CharacterPool>()),
      m_cutscenePool(std::make_unique<cl_CutscenePool>()),
      m_minigamePool(std::make_unique<cl_MinigamePool>()),
      m_sequencePool(std::make_unique<cl_SequencePool>()),
      m_spokentextPool(std::make_unique<cl_SpokentextPool>()),
      m_taskPool(std::make_unique<cl_TaskPool>()), m_pools{m_itemPool.get(),       m_textPool.get(),
                                                           m_scenePool.get(),      m_topicPool.get(),
                                                           m_characterPool.get(),  m_cutscenePool.get(),
                                                           m_minigamePool.get(),   m_sequencePool.get(),
                                                           m_spokentextPool.get(), m_taskPool.get()},
      m_receiver(distributor, "poolmanager", this)
{
    // Both singletons are optional here: the manager registers with those that exist, and the
    // destructor asks for them again before it takes itself off.
    if (cl_GameState* gameState = cl_GameState::GetInstance())
    {
        gameState->AddListener(this);
        gameState->SetPoolReloader(this);
    }
    if (cl_GameTime* gameTime = cl_GameTime::GetInstance())
        gameTime->AddListener(this, "default", 0);
}

// Takes itself off the game time and the game state first, so neither can call into a manager
// whose pools are already going.
cl_PoolManager::~cl_PoolManager()
{
    if (cl_GameTime* gameTime = cl_GameTime::GetInstance())
        gameTime->RemoveListener(this);
    if (cl_GameState* gameState = cl_GameState::GetInstance())
    {
        // Without this the game state would keep a pointer to the destroyed manager as its
        // reloader.
        gameState->SetPoolReloader(nullptr);
        gameState->RemoveListener(this);
    }
    {
        // The pools are deleted while the charts' binding is off, so that charts ended by the
        // deletion run no exit scripts against assets that are partly gone.
        const BindingPause pause;
        m_characterPool.reset();
        m_cutscenePool.reset();
        m_minigamePool.reset();
        m_sequencePool.reset();
        m_spokentextPool.reset();
        m_taskPool.reset();
        m_topicPool.reset();
        m_textPool.reset();
        m_itemPool.reset();
        m_scenePool.reset();
    }
    // After the resets above these raw pointers dangle, so nothing may walk m_pools between the
    // first reset and this line.
    m_pools.clear();
    ClearDelayedEvents();
}

// The assets themselves stay loaded; they only lose their tie to the state tree, and
// NotifyGameStateLoaded binds them to the new one.
void cl_PoolManager::NotifyGameStateCleared()
{
    // The assets hold elements of the deleted tree.
    for (cl_AssetPool* pool : m_pools)
        pool->BindStates(nullptr);
}

void cl_PoolManager::NotifyChapterChanged() {}

void cl_PoolManager::NotifyGameStateLoading() {}

// The order of the steps matters: waiting events are replaced and old logics stopped, then the
// script globals are set, then the assets are bound, restored and told that the game started. Each
// step runs over all pools before the next begins, so an asset that reaches into another pool
// while being restored finds that pool already bound.
void cl_PoolManager::NotifyGameStateLoaded(cl_GameState* gameState)
{
    {
        const BindingPause pause;
        // Events still waiting from the game before must not reach the loaded one. Clearing comes
        // before reading, because ReadDelayedEvents appends.
        ClearDelayedEvents();
        if (TiXmlElement* root = gameState->GetRoot())
            ReadDelayedEvents(*root);
        for (cl_AssetPool* pool : m_pools)
            pool->StopLogics();
    }
    // The globals are put in place before any state is restored, so scripts and conditions run
    // from there on can see the loaded values. Without a script system or a saved binding state,
    // the globals stay as they are.
    cl_ScriptSystem* script = cl_ScriptSystem::GetInstance();
    const TiXmlElement* dataBinding = gameState->GetDataBindingState();
    if (script && dataBinding)
        script->GlobalsFromXml(*dataBinding);
    for (cl_AssetPool* pool : m_pools)
        pool->BindStates(gameState);
    for (cl_AssetPool* pool : m_pools)
        pool->RestoreStates();
    // Comes last, so that a logic reacting to the start finds the assets of every pool restored,
    // not just those of its own.
    for (cl_AssetPool* pool : m_pools)
        pool->SendGameStarted();
}

// Writes the waiting events, the asset states and the script globals into the state. The events
// are skipped when the state has no root element; the other two are saved regardless.
void cl_PoolManager::NotifyGameStateSaving(cl_GameState* gameState)
{
    if (TiXmlElement* root = gameState->GetRoot())
        WriteDelayedEvents(*root);
    for (cl_AssetPool* pool : m_pools)
        pool->SaveStates(gameState);
    cl_SCLuaDataBinding::SaveGlobals();
}

// Moves the saved events out of the tree into m_delayedEvents, keeping their order. Afterwards the
// list is their only holder until WriteDelayedEvents puts them back.
void cl_PoolManager::ReadDelayedEvents(TiXmlElement& root)
{
    while (TiXmlElement* element = root.FirstChildElement(DELAYED_EVENT))
    {
        DelayedEvent record{AttributeOrEmpty(*element, "receiver"), AttributeOrEmpty(*element, "eventstring"),
                            cl_Argument(), 0.0f};
        ArgumentXml::Read(*element, "eventdatatype", "eventdata", record.data);
        // A missing or unreadable delay counts as 0: "1.500000" gives 1.5, "abc" gives 0. A record
        // with 0 is not sent here but by the next Update with a positive dt, when the load is
        // over.
        double delay = 0.0;
        if (const char* delayText = element->Attribute("delay"))
        {
            if (std::sscanf(delayText, "%lf", &delay) != 1)
                delay = 0.0;
        }
        record.delay = static_cast<float>(delay);
        m_delayedEvents.push_back(std::move(record));
        // RemoveChild deletes the element, so all that is needed must have been copied by now,
        // delayText included. The removal also ends the loop, which asks for the first such child
        // each time.
        root.RemoveChild(element);
    }
}

void cl_PoolManager::WriteDelayedEvents(TiXmlElement& root) const
{
    // Elements of an earlier save go first; without this, saving the same tree twice would store
    // its events twice.
    while (TiXmlElement* element = root.FirstChildElement(DELAYED_EVENT))
        root.RemoveChild(element);
    for (const DelayedEvent& record : m_delayedEvents)
    {
        // LinkEndChild below hands the element to the tree, which deletes it; it must not be
        // deleted here.
        auto* element = new TiXmlElement(DELAYED_EVENT);
        element->SetAttribute("receiver", record.receiver);
        element->SetAttribute("eventstring", record.event);
        ArgumentXml::Write(*element, record.data, "eventdatatype", "eventdata");
        // "%f" writes six decimals, so a remaining delay of 0.0000001 is stored as 0.000000 and is
        // due in the first frame after loading.
        element->SetAttribute("delay", Format("%f", record.delay));
        root.LinkEndChild(element);
    }
}

// Counts every waiting event down by dt and sends those that are due, in list order and not in
// order of their delays: with dt 1.0, a record with 0.9 goes out before a later one with 0.1.
// Handlers may queue, remove or clear events meanwhile, so the place in the list is kept in
// members which those methods adjust.
void cl_PoolManager::Update(float dt)
{
    // m_walking also turns away an Update called from a handler, which would otherwise reset the
    // index and the end of the walk in progress.
    if (dt <= 0.0f || m_walking)
        return;
    m_walking = true;
    m_walkIndex = 0;
    // Records from this index on were queued during the walk. Example with dt 0.1 and the records
    // P 0.05 and Q 0.3: P is sent and the end drops from 2 to 1. If its handler queues P again
    // with 0.1, the new record stands at index 1, reaches 0 and waits, because 1 is not below the
    // end. The next frame sends it.
    m_walkEnd = m_delayedEvents.size();
    while (m_walkIndex < m_delayedEvents.size())
    {
        // This reference is good only until the list changes, so the record is moved into due
        // before the erase and is not touched afterwards.
        DelayedEvent& record = m_delayedEvents[m_walkIndex];
        record.delay -= dt;
        // One that a handler of this walk queued waits for the next frame even when due: a handler that
        // queues its event again with no more delay than the frame would otherwise never let the walk end.
        if (record.delay > 0.0f || m_walkIndex >= m_walkEnd)
        {
            ++m_walkIndex;
            continue;
        }
        // Out of the list while it is sent: a handler that queues the same event again leaves exactly
        // its new record pending.
        const DelayedEvent due = std::move(record);
        m_delayedEvents.erase(m_delayedEvents.begin() + static_cast<std::ptrdiff_t>(m_walkIndex));
        // The erased record stood before the end, so the end moves down by one. The index stays,
        // since the next record has slid into its place.
        --m_walkEnd;
        // The receiver is looked up only now, and an event whose id names no asset, or one without
        // a logic, is dropped. The delay of 0 makes the call send instead of queueing again.
        SendToAssetDelayed(due.receiver, due.event, due.data, 0.0f);
    }
    m_walking = false;
}

// Empties all pools before the first one loads, so no asset of the old chapter can be found while
// the new ones are read. Each pool then reads the chapter folder and after it the common folder.
// m_delayedEvents is left alone: its records name their receivers by id and go to whatever asset
// has that id when they fall due.
void cl_PoolManager::ReloadPools(const std::string& chapterFolder, const std::string& commonFolder,
                                 ILoadingProgress* progress)
{
    {
        const BindingPause pause;
        for (cl_AssetPool* pool : m_pools)
            pool->DeleteAssets();
    }
    // A null progress is allowed. Otherwise it gets the number of pools, one OnDataLoaded for each
    // pool after both of its folders, and then the end.
    if (progress)
        progress->OnDataLoadStarted(static_cast<int>(m_pools.size()));
    for (cl_AssetPool* pool : m_pools)
    {
        pool->LoadAssets(chapterFolder);
        pool->LoadAssets(commonFolder);
        if (progress)
            progress->OnDataLoaded();
    }
    // Can run only when all pools are filled, since it compares ids across them.
    WarnSharedIds(m_pools);
    if (progress)
        progress->OnDataLoadEnded();
}

// The first pool that knows the id wins, so this order decides which of several assets with a
// shared id gets the events. Characters come before items, as in FindItemOrCharacter. Returns null
// when no pool has the id.
cl_Asset* cl_PoolManager::FindAsset(const std::string& id) const
{
    for (const cl_AssetPool* pool : std::initializer_list<const cl_AssetPool*>{
             m_characterPool.get(), m_cutscenePool.get(), m_minigamePool.get(), m_sequencePool.get(),
             m_spokentextPool.get(), m_taskPool.get(), m_topicPool.get(), m_textPool.get(), m_itemPool.get(),
             m_scenePool.get()})
    {
        if (cl_Asset* asset = pool->FindAsset(id))
            return asset;
    }
    return nullptr;
}

cl_Asset* cl_PoolManager::FindItemOrCharacter(const std::string& id) const
{
    if (cl_Asset* character = m_characterPool->FindAsset(id))
        return character;
    return m_itemPool->FindAsset(id);
}

// Adds to ids and does not clear it: the command GetTaggedAssets passes a list that already holds
// the caller's ids, so the pools must append too.
void cl_PoolManager::GetTaggedAssets(const std::string& tags, std::vector<std::string>& ids) const
{
    const std::vector<std::string> tagList = cl_Asset::SplitTags(tags);
    // Tags that split into nothing select no asset and leave ids as it was.
    if (tagList.empty())
        return;
    for (const cl_AssetPool* pool : m_pools)
        pool->GetTaggedAssets(tagList, ids);
}

// Sends at once when delay is 0 or less, otherwise queues. An asset that is null or has no logic
// gets nothing, and nothing is queued for it either, unlike with SendToAssetDelayed, which takes
// ids that do not exist yet.
void cl_PoolManager::SendToAsset(cl_Asset* asset, const std::string& event, const cl_Argument& data,
                                 float delay)
{
    if (!asset || !asset->GetLogic())
        return;
    if (delay > 0.0f)
    {
        // Only the id is kept, because the asset may be deleted by a reload before the event is
        // due. When it is due, FindAsset picks the receiver, which for a shared id may be another
        // asset than this one.
        SendToAssetDelayed(asset->GetId(), event, data, delay);
        return;
    }
    asset->GetLogic()->SendEvent(event, &data);
}

void cl_PoolManager::SendToAssetDelayed(const std::string& id, const std::string& event,
                                        const cl_Argument& data, float delay)
{
    // The two methods call each other but cannot go round in circles: a positive delay ends in the
    // queue below, any other is passed on as 0, which SendToAsset sends directly.
    if (delay <= 0.0f)
    {
        SendToAsset(FindAsset(id), event, data, 0.0f);
        return;
    }
    m_delayedEvents.push_back(DelayedEvent{id, event, data, delay});
}

// Leaves at most one such event waiting, and the new delay replaces the old one. With a delay of 0
// or less the waiting ones are still removed, and the event is sent at once.
void cl_PoolManager::SendToAssetDelayedOnce(const std::string& id, const std::string& event,
                                            const cl_Argument& data, float delay)
{
    RemoveDelayedEvents(id, event);
    SendToAssetDelayed(id, event, data, delay);
}

// Removes every record with this receiver and event, whatever its data. It may be called by a
// handler during the walk in Update, so the walk's index and end move with the list.
void cl_PoolManager::RemoveDelayedEvents(const std::string& id, const std::string& event)
{
    for (size_t index = 0; index < m_delayedEvents.size();)
    {
        const DelayedEvent& record = m_delayedEvents[index];
        if (record.receiver != id || record.event != event)
        {
            ++index;
            continue;
        }
        m_delayedEvents.erase(m_delayedEvents.begin() + static_cast<std::ptrdiff_t>(index));
        // Example: the walk is about to look at index 2 with its end at 5, and record 0 is
        // removed. The index becomes 1 and the end 4, so the same record is still next. Without
        // this the walk would skip one, which would then miss this frame's countdown. A record
        // removed at the index itself needs no shift of the index.
        if (m_walking && index < m_walkIndex)
            --m_walkIndex;
        if (m_walking && index < m_walkEnd)
            --m_walkEnd;
    }
}

// When called during a walk, as by a load that a handler starts, the index set here lies past any
// list size, so the loop in Update ends as soon as the handler returns. The next Update starts
// again at 0.
void cl_PoolManager::ClearDelayedEvents()
{
    m_delayedEvents.clear();
    // Records a load puts in place start their count with the next frame.
    m_walkIndex = std::numeric_limits<size_t>::max();
}

namespace
{
// The same word the constructor gives m_receiver; keep the two alike.
const char* const RECEIVER = "poolmanager";

// The asset id named by the subject's logic parameter in argument index; empty without a logic.
std::string Param(const cl_Asset& subject, const CommandArguments& args, int index)
{
    const cl_AssetLogic* logic = subject.GetLogic();
    return logic ? logic->GetParam(args.String(index)) : std::string();
}

void AppendString(cl_Command& cmd, const std::string& text)
{
    cmd.m_results.GetArg(-1)->SetString(text);
}

void RefreshMouseOverText()
{
    if (cl_GameComponents* hub = cl_GameComponents::GetInstance())
        hub->UpdateMouseOverText();
}

// Which pools argument 0 is looked up in.
enum class Subject
{
    None, // argument 0 names no asset
    ItemOrCharacter,
    // Differs from ItemOrCharacter only for an id that an item and a character share: this one
    // takes the item, the other the character.
    ItemThenCharacter,
    Character,
    Topic,
    Any,
};

using Run = void (*)(cl_PoolManager& pools, cl_Asset* subject, const CommandArguments& args, cl_Command& cmd);

// One command: its name, the arguments it reads (see CommandArguments), where its subject, argument 0, is
// looked up, and what it does. run gets the subject found, or null; unless runsWithout is set, the command
// does nothing without a subject, or without the subject's logic when needsLogic is set.
struct CommandRow
{
    const char* name;
    const char* arguments;
    Subject subject;
    // When set, run may use the subject's logic without a check, as ClearInteractionList and
    // AssetInState do.
    bool needsLogic;
    // When set, needsLogic is not looked at, and run has to cope with a null subject. Rows with
    // Subject::None need it, since their subject is always null and they would otherwise never
    // run.
    bool runsWithout;
    Run run;
};

// Looks up partner B named by A's parameter in argument 1 and runs change(A, B) then change(B, A); nothing
// unless both exist.
template <class Change>
void Crossreferenced(cl_PoolManager& pools, cl_Asset& a, const CommandArguments& args, const Change& change)
{
    // B is found through A's logic parameter, not by an id in the command, and may be an item or a
    // character. Without A's logic the name resolves to "".
    cl_Asset* b = pools.FindItemOrCharacter(Param(a, args, 1));
    if (!b)
        return;
    change(a, *b);
    change(*b, a);
}

void AddInteraction(cl_Asset& owner, const std::string& itemId, const std::string& condition)
{
    // The row's needsLogic covers only A. A partner B without a logic gets here as well and is
    // passed over, while A keeps its change.
    if (cl_AssetLogic* logic = owner.GetLogic())
        logic->AddInteractionItem(itemId, condition);
}

void RemoveInteraction(cl_Asset& owner, const std::string& itemId, const std::string& condition)
{
    if (cl_AssetLogic* logic = owner.GetLogic())
        logic->RemoveInteractionItem(itemId, condition);
}

void SetMouseOver(cl_Asset& owner, const std::string& textId, const std::string& heldId,
                  const std::string& condition)
{
    if (auto* item = dynamic_cast<cl_ItemAsset*>(&owner))
        item->SetCurrentMouseOverText(textId, heldId, condition);
    // Runs even when owner is no cl_ItemAsset, and so twice for the Crossreferenced command, once
    // for each side.
    RefreshMouseOverText();
}

void SetUsedBy(cl_Asset& owner, const std::string& itemId, const std::string& sequenceId,
               const std::string& condition)
{
    if (auto* item = dynamic_cast<cl_ItemAsset*>(&owner))
        item->SetUsedByInteractionSequence(itemId, sequenceId, condition);
}

// -1 when the subject or its logic is missing, or the character (logged); an empty parent counts the
// top-level topics.
int ActiveSubTopicCount(const cl_PoolManager& pools, const cl_Asset* subject, const CommandArguments& args)
{
    if (!subject || !subject->GetLogic())
        return -1;
    // Both the character and the parent are named by parameters of the subject, so the subject may
    // be an asset of any pool that has a logic.
    const std::string characterId = Param(*subject, args, 1);
    const auto* character =
        dynamic_cast<cl_CharacterAsset*>(pools.GetCharacterPool()->FindAsset(characterId));
    if (!character)
    {
        LOG_ERROR("character with id '%s' not found", characterId.c_str());
        return -1;
    }
    // A parameter name that does not resolve also gives "", and then the top-level topics are
    // counted. Only a resolved id that names no topic gives 0.
    const std::string parentId = Param(*subject, args, 2);
    const cl_TopicAsset* parent = nullptr;
    if (!parentId.empty())
    {
        parent = dynamic_cast<cl_TopicAsset*>(pools.GetTopicPool()->FindAsset(parentId));
        // No topic can have a parent that does not exist.
        if (!parent)
            return 0;
    }
    // Without a game state the count is made for an empty current character id.
    const cl_GameState* gameState = cl_GameState::GetInstance();
    return character->CountActiveSubTopics(parent, gameState ? gameState->GetCurrentCharacterId() : "");
}

// Replaces the asset's definition by the element 'asset' in text. Nothing is handed to the pool
// until the text has proved whole, so a bad text changes nothing.
void UpdateAssetFromText(cl_Asset& asset, const std::string& text)
{
    TiXmlDocument document;
    ParseXml(document, text, "The new definition of asset '" + asset.GetId() + "'");
    // The element may be the root itself or a direct child of the root, as in a file that wraps
    // its asset; deeper ones are not searched.
    const TiXmlElement* element = document.FirstChildElement("asset");
    if (!element && document.RootElement())
        element = document.RootElement()->FirstChildElement("asset");
    // A broken text leaves what TinyXML read up to the fault, which is no whole definition.
    if (document.Error() || !element)
    {
        LOG_ERROR("SetAsset: the new definition of asset '%s' is not read (%s); the asset stays as it was.",
                  asset.GetId().c_str(),
                  document.Error() ? document.ErrorDesc() : "it has no element 'asset'");
        return;
    }
    // The element dies with the local document on return, so UpdateAsset has to copy whatever it
    // keeps. An asset without a pool stays unchanged, and nothing is logged.
    if (asset.GetPool())
        asset.GetPool()->UpdateAsset(asset, *element);
}

// Gathers the caller's ids first, then those found by the tags, and answers them all in one table.
// Given ids are not checked against the pools.
void TaggedAssets(const cl_PoolManager& pools, const CommandArguments& args, cl_Command& cmd)
{
    std::vector<std::string> ids;
    const auto addString = [&ids](const cl_Argument* value)
    {
        if (value && value->GetType() == cl_Argument::TYPE_STRING)
            ids.push_back(value->GetString());
    };
    // Takes the values of a table or the entries of a list; table keys are ignored. Values that
    // are not strings are skipped, and an argument of another type adds no ids.
    const cl_Argument& given = args.Any(1);
    if (given.GetType() == cl_Argument::TYPE_TABLE)
    {
        const cl_ArgTable* table = given.GetTable();
        for (int index = 0; index < table->GetSize(); ++index)
            addString(&table->GetPair(index)->value);
    }
    else if (given.GetType() == cl_Argument::TYPE_LIST)
    {
        const cl_ArgList* list = given.GetList();
        for (int index = 0; index < list->GetSize(); ++index)
            addString(list->GetArg(index));
    }
    pools.GetTaggedAssets(args.String(0), ids);
    cl_Argument* result = cmd.m_results.GetArg(-1);
    result->SetTable();
    // Each id is its own key, so one that was given and is also found by its tags writes the same
    // key again instead of needing a check for duplicates.
    for (const std::string& id : ids)
        result->GetTable()->GetValue(id)->SetString(id);
}

// The two delayed sends: argument 0 need not name an asset yet.
void SendDelayed(cl_PoolManager& pools, const CommandArguments& args, bool once)
{
    const std::string id = args.String(0);
    const std::string event = args.String(1);
    // Removal comes before the send; the other way round would take the new record out again.
    if (once)
        pools.RemoveDelayedEvents(id, event);
    pools.SendToAssetDelayed(id, event, args.Any(2), args.Float(3));
}

// The asset argument 0 names, looked up where the command looks; null when it finds none.
cl_Asset* FindSubject(const cl_PoolManager& pools, Subject subject, const CommandArguments& args)
{
    // Returns before argument 0 is read, since for these rows it is not the id of an existing
    // asset: GetTaggedAssets passes tags, and the delayed sends an id that may not exist yet.
    if (subject == Subject::None)
        return nullptr;
    const std::string id = args.String(0);
    switch (subject)
    {
    // Listed although handled above, so that the switch names every value; Any leaves the switch
    // for the search of all pools below.
    case Subject::None:
    case Subject::Any:
        break;
    case Subject::ItemOrCharacter:
        return pools.FindItemOrCharacter(id);
    case Subject::ItemThenCharacter:
        if (cl_Asset* item = pools.GetItemPool()->FindAsset(id))
            return item;
        return pools.GetCharacterPool()->FindAsset(id);
    case Subject::Character:
        return pools.GetCharacterPool()->FindAsset(id);
    case Subject::Topic:
        return pools.GetTopicPool()->FindAsset(id);
    }
    return pools.FindAsset(id);
}

// The receiver "poolmanager", in the order the names are matched. Argument 0 names the subject asset,
// looked up among characters then items (ItemOrCharacter), items then characters, characters, topics or
// every pool (Any). A "param" argument is the name of a logic parameter of the subject (of A for the
// Crossreferenced commands, which change partner B the same way, A first), resolved to the asset id it
// names; a name that is no parameter resolves to "". A subject that is not found, or has no logic where a
// param is read, makes the command do nothing unless said otherwise.
const CommandRow COMMANDS[] = {
    {"AddItemToInteractionList", "string id, string item param, [string condition]", Subject::ItemOrCharacter,
     true, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command&)
     { AddInteraction(*subject, Param(*subject, args, 1), args.String(2)); }},
    {"AddItemToInteractionListCrossreferenced", "string id A, string param B, [string condition]",
     Subject::ItemOrCharacter, true, false,
     [](cl_PoolManager& pools, cl_Asset* a, const CommandArguments& args, cl_Command&)
     {
         // Read once and captured by reference; this holds because Crossreferenced runs the lambda
         // before it returns.
         const std::string condition = args.String(2);
         Crossreferenced(pools, *a, args,
                         [&condition](cl_Asset& owner, const cl_Asset& other)
                         { AddInteraction(owner, other.GetId(), condition); });
     }},
    {"ClearInteractionList", "string id", Subject::ItemThenCharacter, true, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments&, cl_Command&)
     { subject->GetLogic()->ClearInteractionItems(); }},
    // Answers an int: -1 without the subject, its logic or the character (logged).
    {"GetActiveSubTopicCount", "string id, string character param, [string parent topic param]", Subject::Any,
     false, true,
     [](cl_PoolManager& pools, cl_Asset* subject, const CommandArguments& args, cl_Command& cmd)
     { cmd.m_results.GetArg(-1)->SetInt(ActiveSubTopicCount(pools, subject, args)); }},
    // Answers the character's scene, "none" when the character is not found.
    {"GetCurrentSceneOfCharacter", "string character id", Subject::Character, false, true,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments&, cl_Command& cmd)
     {
         // The cast of a null subject is null too, so a character that is not found takes the
         // "none" branch without a check of its own.
         const auto* character = dynamic_cast<const cl_ItemAsset*>(subject);
         AppendString(cmd, character ? character->GetCurrentScene() : "none");
     }},
    {"RemoveItemFromInteractionList", "string id, string item param, [string condition]",
     Subject::ItemOrCharacter, true, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command&)
     { RemoveInteraction(*subject, Param(*subject, args, 1), args.String(2)); }},
    {"RemoveItemFromInteractionListCrossreferenced", "string id A, string param B, [string condition]",
     Subject::ItemOrCharacter, true, false,
     [](cl_PoolManager& pools, cl_Asset* a, const CommandArguments& args, cl_Command&)
     {
         const std::string condition = args.String(2);
         Crossreferenced(pools, *a, args,
                         [&condition](cl_Asset& owner, const cl_Asset& other)
                         { RemoveInteraction(owner, other.GetId(), condition); });
     }},
    // Answers the asset's file as XML text, its element brought up to date by its pool and without
    // "hash"; a missing asset is logged and answers nothing.
    {"GetAsset", "string id", Subject::Any, false, true,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command& cmd)
     {
         if (!subject)
         {
             LOG_ERROR("Asset '%s' not found.", args.String(0).c_str());
             return;
         }
         // An asset without a pool, or an empty text from the pool, adds no result at all, so the
         // caller gets no answer rather than an empty string.
         const std::string text = subject->GetPool() ? subject->GetPool()->GetAssetText(subject) : "";
         if (!text.empty())
             AppendString(cmd, text);
     }},
    // Answers a table id = id of the assets with every tag, after the string values of argument 1.
    {"GetTaggedAssets", "string tags, [table or list ids]", Subject::None, false, true,
     [](cl_PoolManager& pools, cl_Asset*, const CommandArguments& args, cl_Command& cmd)
     { TaggedAssets(pools, args, cmd); }},
    {"SendToAsset", "string id, string event, [any data]", Subject::Any, false, false,
     [](cl_PoolManager& pools, cl_Asset* subject, const CommandArguments& args, cl_Command&)
     { pools.SendToAssetDelayed(subject->GetId(), args.String(1), args.Any(2), 0.0f); }},
    {"SendToAssetDelayed", "string id, string event, any data, number delay", Subject::None, false, true,
     [](cl_PoolManager& pools, cl_Asset*, const CommandArguments& args, cl_Command&)
     { SendDelayed(pools, args, false); }},
    {"SendToAssetDelayedOnce", "string id, string event, any data, number delay", Subject::None, false, true,
     [](cl_PoolManager& pools, cl_Asset*, const CommandArguments& args, cl_Command&)
     { SendDelayed(pools, args, true); }},
    // A missing asset is logged.
    {"SetAsset", "string id, string asset XML", Subject::Any, false, true,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command&)
     {
         if (subject)
             UpdateAssetFromText(*subject, args.String(1));
         else
             LOG_ERROR("Asset '%s' not found.", args.String(0).c_str());
     }},
    {"SetCurrentCharacterName", "string character id, string text param", Subject::Character, true, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command&)
     {
         if (auto* target = dynamic_cast<cl_ItemAsset*>(subject))
             target->SetNameRef(Param(*subject, args, 1));
     }},
    {"SetCurrentMouseOverText", "string id, string text param, string held item param, string condition",
     Subject::ItemOrCharacter, true, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command&)
     { SetMouseOver(*subject, Param(*subject, args, 1), Param(*subject, args, 2), args.String(3)); }},
    {"SetCurrentMouseOverTextCrossreferenced",
     "string id A, string text param, string param B, string condition", Subject::ItemOrCharacter, true,
     false,
     [](cl_PoolManager& pools, cl_Asset* a, const CommandArguments& args, cl_Command&)
     {
         // Does not use Crossreferenced, which takes B from argument 1; here argument 1 is the
         // text and B is argument 2.
         cl_Asset* b = pools.FindItemOrCharacter(Param(*a, args, 2));
         if (!b)
             return;
         // Resolved by A's logic alone, so both sides get the same text. With A "key" and B
         // "door", the key gets it for the held item "door" and the door for the held item "key".
         const std::string textId = Param(*a, args, 1);
         const std::string condition = args.String(3);
         SetMouseOver(*a, textId, b->GetId(), condition);
         SetMouseOver(*b, textId, a->GetId(), condition);
     }},
    {"SetCurrentSceneOfCharacter", "string character id, string scene param", Subject::Character, true, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command&)
     {
         // The scene is a parameter name resolved by the character's own logic; one that does not
         // resolve sets the scene to "".
         if (auto* target = dynamic_cast<cl_ItemAsset*>(subject))
             target->SetCurrentScene(Param(*subject, args, 1));
     }},
    {"SetInteractionFlags", "string id, int flags", Subject::ItemOrCharacter, false, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command&)
     {
         // The flags are a plain number and no parameter, so the row does without a logic.
         if (auto* target = dynamic_cast<cl_ItemAsset*>(subject))
             target->SetInteractionFlags(args.Int(1));
     }},
    {"SetInteractionMode", "string id, string mode", Subject::ItemOrCharacter, false, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command&)
     {
         if (auto* target = dynamic_cast<cl_ItemAsset*>(subject))
             target->SetInteractionMode(args.String(1));
     }},
    {"SetInteractionSequence", "string id, string mode, string sequence param", Subject::ItemOrCharacter,
     true, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command&)
     {
         // Only the sequence goes through the logic's parameters; the mode is passed as given.
         if (auto* target = dynamic_cast<cl_ItemAsset*>(subject))
             target->SetInteractionSequence(args.String(1), Param(*subject, args, 2));
     }},
    {"SetNotAllowedInteractionSequence", "string character id, string sequence param", Subject::Character,
     true, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command&)
     {
         if (auto* target = dynamic_cast<cl_CharacterAsset*>(subject))
             target->SetForbiddenInteractSequence(Param(*subject, args, 1));
     }},
    {"SetTopicActive", "string topic id, bool active", Subject::Topic, false, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command&)
     {
         // A plain bool and no parameter, so this works for topics without a logic, unlike the two
         // topic commands below.
         if (auto* target = dynamic_cast<cl_TopicAsset*>(subject))
             target->SetActive(args.Bool(1));
     }},
    {"SetTopicSequence", "string topic id, string sequence param", Subject::Topic, true, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command&)
     {
         if (auto* target = dynamic_cast<cl_TopicAsset*>(subject))
             target->SetSequenceRef(Param(*subject, args, 1));
     }},
    {"SetTopicTitle", "string topic id, string text param", Subject::Topic, true, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command&)
     {
         if (auto* target = dynamic_cast<cl_TopicAsset*>(subject))
             target->SetTitleRef(Param(*subject, args, 1));
     }},
    {"SetUsedByInteractionSequence",
     "string id, string item param, string sequence param, [string condition]", Subject::ItemOrCharacter,
     true, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command&)
     { SetUsedBy(*subject, Param(*subject, args, 1), Param(*subject, args, 2), args.String(3)); }},
    {"SetUsedByInteractionSequenceCrossreferenced",
     "string id A, string param B, string sequence param, [string condition]", Subject::ItemOrCharacter, true,
     false,
     [](cl_PoolManager& pools, cl_Asset* a, const CommandArguments& args, cl_Command&)
     {
         // The sequence is looked up among A's parameters before B is known, and both sides get
         // the same one; B's own parameters are not asked.
         const std::string sequenceId = Param(*a, args, 2);
         const std::string condition = args.String(3);
         Crossreferenced(pools, *a, args,
                         [&](cl_Asset& owner, const cl_Asset& other)
                         { SetUsedBy(owner, other.GetId(), sequenceId, condition); });
     }},
    // Without a player, the sequence for every player.
    {"SetNoTopicSequence", "string character id, string sequence param, [string player param]",
     Subject::Character, true, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command&)
     {
         // A player parameter that does not resolve gives "", the same as leaving the player out.
         if (auto* character = dynamic_cast<cl_CharacterAsset*>(subject))
             character->SetNoTopicSequence(Param(*subject, args, 1), Param(*subject, args, 2));
     }},
    // Answers the parameter's asset id ("" for a name that is no parameter).
    {"GetParam", "string id, string parameter name", Subject::Any, true, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command& cmd)
     { AppendString(cmd, Param(*subject, args, 1)); }},
    // Answers a bool.
    {"AssetInState", "string id, string state id", Subject::Any, true, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments& args, cl_Command& cmd)
     { cmd.m_results.GetArg(-1)->SetBool(subject->GetLogic()->IsInState(args.String(1))); }},
    // Answers the type word ("item", "character", ...).
    {"GetAssetType", "string id", Subject::Any, false, false,
     [](cl_PoolManager&, cl_Asset* subject, const CommandArguments&, cl_Command& cmd)
     { AppendString(cmd, subject->GetType()); }},
};
} // namespace

// Returns false when no row fits or the arguments fail their check, and then nothing has run. True
// says only that the command was taken: a subject that is missing still gives true.
bool cl_PoolManager::ExecuteCmd(cl_Command& cmd)
{
    const CommandArguments args(cmd, RECEIVER);
    const CommandRow* row = args.Find(COMMANDS, true);
    if (!row || !args.AreFinite(row->arguments))
        return false;
    cl_Asset* subject = FindSubject(*this, row->subject, args);
    // Example: SetTopicTitle needs a logic, so it is skipped for a topic without one;
    // SetTopicActive needs just the topic; SetAsset runs even with a null subject, so that it can
    // log the missing id.
    if (row->runsWithout || (subject && (!row->needsLogic || subject->GetLogic())))
        row->run(*this, subject, args, cmd);
    return true;
}
