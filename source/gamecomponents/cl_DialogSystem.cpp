/*
 * Walks a character's topics level by level and runs choice queries, driven by chosen entries and
 * by the sequence player's notices. A chosen topic queues its sequence, is told of the choice and
 * is then entered; entering rebuilds the entry list, and a level with nothing but an exit is left
 * for its parent, or ends the dialog at the top. Ending has two halves: DialogExit marks the
 * dialog as closing, and ReleaseDialog gives back focus and busy counts once the last topic's
 * sequence is over. Logics react inside these calls, so members can change across a notification.
 */
#include "gamecomponents/cl_DialogSystem.h"

#include "assets/cl_AssetLogic.h"
#include "assets/cl_CharacterAsset.h"
#include "assets/cl_GameState.h"
#include "assets/cl_PoolManager.h"
#include "assets/cl_TextPool.h"
#include "assets/cl_TopicAsset.h"
#include "assets/cl_TopicPool.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "assets/sequences/cl_SequencePool.h"
#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/cl_Logger.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"

#include <algorithm>

namespace
{
std::string Text(const std::string& id)
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    return pools ? pools->GetTextPool()->GetText(id) : std::string();
}

cl_Character* CurrentCharacter()
{
    const cl_GameComponents* hub = cl_GameComponents::GetInstance();
    return hub ? hub->GetCurrentCharacter() : nullptr;
}

cl_Character* CharacterOf(const std::string& id)
{
    const cl_CharacterManager* characters = cl_CharacterManager::GetInstance();
    return characters && !id.empty() ? characters->GetCharacter(id) : nullptr;
}

std::string CurrentPlayerId()
{
    const cl_GameState* gameState = cl_GameState::GetInstance();
    return gameState ? gameState->GetCurrentCharacterId() : std::string();
}

// The reaction runs before this returns and may start or end a dialog, so callers test the members
// again afterwards or keep what they need in locals.
void Tell(cl_AssetLogic* logic, const std::string& event)
{
    if (logic)
        logic->SendEvent(event, nullptr);
}
} // namespace

cl_DialogSystem::cl_DialogSystem(cl_SequencePlayer* player) : m_player(player)
{
    if (m_player)
        m_player->AddListener(this);
}

cl_DialogSystem::~cl_DialogSystem()
{
    if (m_player)
        m_player->RemoveListener(this);
}

void cl_DialogSystem::StartSubDialog(cl_CharacterAsset* character, cl_TopicAsset* topic)
{
    if (!character || (!topic && !character->HasActiveTopics()) || m_queryPending)
        return;
    m_partner = character;
    DialogStart();
    EnterTopic(topic);
}

void cl_DialogSystem::DialogStart()
{
    // A dialog that replaces another, or one that still closes, gives its hold back first.
    LowerDialogCount();
    // Must follow the lowering, because raising overwrites the partner id that the lowering needs.
    // A replaced dialog thus takes the current character's count from 1 to 0 and back to 1, not to
    // 2.
    RaiseDialogCount();
    cl_Character* partner = CharacterOf(m_partner->GetId());
    if (cl_Character* current = CurrentCharacter())
    {
        if (partner)
            current->Focus(partner, false, 40.0f, 0.0f, nullptr);
        else
            current->StopFocus();
    }
    // A sequence of the former dialog may still be pending; with both flags cleared, its end does
    // not release the new dialog.
    m_closing = false;
    m_focusRelease = false;
    const cl_Character* current = CurrentCharacter();
    Trace(Format("DialogStart :: '%s' talks with '%s'", current ? current->GetName().c_str() : "",
                 partner ? partner->GetName().c_str() : m_partner->GetId().c_str()));
    m_listeners.Tell([](IDialogSystemListener& listener) { listener.OnDialogStart(); });
}

void cl_DialogSystem::EnterTopic(cl_TopicAsset* topic)
{
    // An exit topic never becomes the current topic: choosing it leaves the level it is listed in.
    if (topic && topic->IsExitTopic())
    {
        ExitTopic();
        return;
    }
    m_currentTopic = topic;
    if (topic)
        Tell(topic->GetLogic(), "topic.Enter");
    m_entries.clear();
    // The reaction to "topic.Enter" may have ended the dialog.
    if (m_partner)
        m_partner->GetActiveTopics(topic, CurrentPlayerId(), m_entries);
    // Tells a ChooseTopic further up the call stack that a level was already entered, so it does
    // not enter its own topic on top.
    m_entered = true;
    // A lone exit topic is taken without asking, its sequence included; with a second entry beside
    // it the choice stays open.
    if (m_entries.size() == 1 && m_entries.front()->IsExitTopic())
    {
        EnqueueTopicSequence(m_entries.front());
        ExitTopic();
    }
    else if (m_entries.empty())
        ExitTopic();
    // Told after any climb through ExitTopic, so listeners find the final list. When an empty
    // topic falls back to a parent with entries, they hear this twice, first for the parent.
    m_listeners.Tell([](IDialogSystemListener& listener) { listener.OnTopicEnter(); });
}

void cl_DialogSystem::ExitTopic()
{
    if (!m_partner)
        return;
    // No current topic means the top level, so leaving it ends the whole dialog.
    if (!m_currentTopic)
    {
        Tell(m_partner->GetLogic(), "character.DialogExit");
        // Cleared before DialogExit, so listeners already find no partner. The entry list may
        // still hold the old topics, which is why its readers check the partner first.
        m_partner = nullptr;
        DialogExit();
        return;
    }
    // Kept in a local because the reaction to "topic.Exit" may reset m_currentTopic, for instance
    // through ExitDialog.
    cl_TopicAsset* left = m_currentTopic;
    Tell(left->GetLogic(), "topic.Exit");
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    cl_TopicAsset* parent =
        pools ? dynamic_cast<cl_TopicAsset*>(pools->GetTopicPool()->FindAsset(left->GetParentRef()))
              : nullptr;
    // A parent that is not found is null, which enters the top level. A parent that is found hears
    // "topic.Enter" again.
    EnterTopic(parent);
}

void cl_DialogSystem::DialogExit()
{
    m_closing = true;
    m_focusRelease = true;
    Trace("DialogExit");
    // Nothing would end the closing when the last topic had no sequence or its sequence is over.
    if (!m_lastTopicSequencePending)
        ReleaseDialog();
    m_listeners.Tell([](IDialogSystemListener& listener) { listener.OnDialogExit(); });
}

void cl_DialogSystem::ChooseTopic(cl_TopicAsset* topic)
{
    if (!topic)
        return;
    Trace(Format("ChooseTopic :: %s (%s)", Text(topic->GetTitleRef()).c_str(), topic->GetId().c_str()));
    // Cleared before the topic's sequence is queued: on an empty foreground it starts at once, and a
    // script at its start may end the dialog or begin another, as a "choosen" reaction may.
    m_entered = false;
    EnqueueTopicSequence(topic);
    topic->NotifyChoosen();
    if (!m_entered)
        EnterTopic(topic);
}

void cl_DialogSystem::EnqueueTopicSequence(cl_TopicAsset* topic)
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    m_lastTopicSequence =
        pools ? dynamic_cast<cl_SequenceAsset*>(pools->GetSequencePool()->FindAsset(topic->GetSequenceRef()))
              : nullptr;
    // Set before the sequence is queued: if it starts at once and its script ends the dialog,
    // DialogExit must already see that there is something to wait for. Only the latest chosen
    // topic's sequence is waited for.
    m_lastTopicSequencePending = m_lastTopicSequence && m_player;
    if (!m_lastTopicSequencePending)
        return;
    m_lastTopicSequence->SetOwnerLogic(topic->GetLogic());
    m_lastTopicSequence->SetBlocking(true);
    m_player->EnqueueSequence(m_lastTopicSequence, cl_SequencePlayer::FOREGROUND, false);
}

void cl_DialogSystem::ChooseExitTopic()
{
    if (!m_partner)
        return;
    // Choosing may rebuild the list.
    const std::vector<cl_TopicAsset*> entries = m_entries;
    // The list dates from the last EnterTopic, so whether the topic is active is asked anew.
    const auto exit =
        std::find_if(entries.begin(), entries.end(),
                     [](const cl_TopicAsset* topic) { return topic->IsExitTopic() && topic->IsActive(); });
    if (exit != entries.end())
        ChooseTopic(*exit);
}

// With three entries, index 2 picks the last one, while 3 or -1 picks the exit topic; in a query
// with three choices, 3 or -1 does nothing.
void cl_DialogSystem::ChooseByIndex(int index)
{
    if (m_partner)
    {
        if (index >= 0 && index < static_cast<int>(m_entries.size()))
            ChooseTopic(m_entries[index]);
        else
            ChooseExitTopic();
    }
    else if (m_queryPending && index >= 0 && index < static_cast<int>(m_choices.size()))
        ChooseChoice(std::next(m_choices.begin(), index)->first);
}

void cl_DialogSystem::ChooseChoice(const std::string& key)
{
    Trace(Format("ChooseChoice :: %s (%s)", Text(m_choices[key]).c_str(), key.c_str()));
    // The reaction may open the next query at once; this one is answered before it. The key may be the
    // choice map's own.
    const std::string event = key;
    cl_AssetLogic* asking = m_askingLogic;
    ClearChoices();
    Tell(asking, event);
}

void cl_DialogSystem::QueryChoice(cl_AssetLogic* logic)
{
    if (!logic || m_partner || m_queryPending || m_askingLogic)
        return;
    // Nothing could answer it: the player would be held, with no panel, until a script drops it.
    if (m_choices.empty())
    {
        LOG_WARNING("The choice query of '%s' offers no answer to choose from; it is not opened.",
                    logic->GetAssetId().c_str());
        return;
    }
    m_askingLogic = logic;
    m_queryPending = true;
    AddToBusyCount(CurrentCharacter(), 1);
    m_listeners.Tell([](IDialogSystemListener& listener) { listener.OnChoicesChanged(); });
}

void cl_DialogSystem::ClearChoices()
{
    // Remembered before the reset, since only an opened query raised the busy count. Choices that
    // were added but never asked are emptied without lowering the count or telling listeners.
    const bool dropped = m_queryPending;
    m_choices.clear();
    m_askingLogic = nullptr;
    m_queryPending = false;
    if (!dropped)
        return;
    AddToBusyCount(CurrentCharacter(), -1);
    // The panel would otherwise go on showing the dropped answers over the scene.
    m_listeners.Tell([](IDialogSystemListener& listener) { listener.OnChoicesHidden(); });
}

// While the last topic's sequence is pending, m_focusRelease stays set: the dialog counts as over
// at once, but the busy counts come down only when that sequence ends.
void cl_DialogSystem::ExitDialog()
{
    if (m_partner)
        DialogExit();
    m_closing = false;
    StopFocusing();
    m_partner = nullptr;
    m_entries.clear();
    // Keeps a ChooseTopic whose sequence or reaction led here from entering its topic after the
    // dialog has ended.
    m_entered = true;
    m_currentTopic = nullptr;
    ClearChoices();
}

bool cl_DialogSystem::IsDialogActive() const
{
    return m_partner || m_queryPending || m_closing;
}

void cl_DialogSystem::GetEntryTexts(std::vector<std::string>& texts) const
{
    if (m_partner)
    {
        for (const cl_TopicAsset* topic : m_entries)
            texts.push_back(Text(topic->GetTitleRef()));
    }
    else if (m_queryPending)
    {
        for (const auto& choice : m_choices)
            texts.push_back(Text(choice.second));
    }
}

void cl_DialogSystem::OnSequenceStarted(cl_SequenceAsset* /*sequence*/, int /*layer*/)
{
    if (IsLastTopicSequenceDropped())
        EndLastTopicSequence();
}

void cl_DialogSystem::OnSequenceFinished(cl_SequenceAsset* sequence)
{
    // The pending flag makes each wait end once; a later finish of the same sequence changes
    // nothing.
    if ((sequence == m_lastTopicSequence && m_lastTopicSequencePending) || IsLastTopicSequenceDropped())
        EndLastTopicSequence();
}

bool cl_DialogSystem::IsLastTopicSequenceDropped() const
{
    // The player needs no null check, because the flag is set only when there is one.
    return m_lastTopicSequencePending && !m_player->IsQueued(m_lastTopicSequence);
}

void cl_DialogSystem::EndLastTopicSequence()
{
    m_lastTopicSequencePending = false;
    // False while the dialog goes on: a sequence that ends between two choices releases nothing.
    // True once DialogExit has run and was waiting for this sequence.
    if (m_focusRelease)
        ReleaseDialog();
    m_closing = false;
}

void cl_DialogSystem::ReleaseDialog()
{
    StopFocusing();
    m_focusRelease = false;
    m_closing = false;
    LowerDialogCount();
}

void cl_DialogSystem::RaiseDialogCount()
{
    // The id is stored because m_partner may already be null when the count is lowered, as after
    // ExitTopic at the top level.
    m_countedPartner = m_partner->GetId();
    AddToBusyCount(CharacterOf(m_countedPartner), 1);
    AddToBusyCount(CurrentCharacter(), 1);
    m_dialogCounted = true;
}

void cl_DialogSystem::LowerDialogCount()
{
    // Makes a repeated call harmless to the counts: a dialog released earlier is not lowered again
    // when the next one starts.
    if (!m_dialogCounted)
        return;
    AddToBusyCount(CharacterOf(m_countedPartner), -1);
    AddToBusyCount(CurrentCharacter(), -1);
    m_countedPartner.clear();
    m_dialogCounted = false;
}

void cl_DialogSystem::StopFocusing()
{
    if (cl_Character* current = CurrentCharacter())
        current->StopFocus();
}

void cl_DialogSystem::AddToBusyCount(cl_Character* character, int change)
{
    if (character)
        character->SetBusyCount(character->GetBusyCount() + change);
}

void cl_DialogSystem::Trace(const std::string& line) const
{
    if (cl_Logger* logger = cl_Logger::GetInstance())
        logger->Log(line, cl_Logger::TOPIC_DIALOG);
}
