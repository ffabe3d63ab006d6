/*
 * Runs queues of sequences by layer and turns clicks on items into sequences on the foreground
 * queue. A click passes the flag check, gets its sequence from the pool or a default one, and is
 * queued; an empty layer begins it inside that same call. Later, the frame update or a sequence's
 * own report of its end drives UpdateLayer, which takes off ended fronts and begins the next. The
 * queues are shared state that callbacks may change at almost any point, so the code takes an
 * entry off its queue before it tells anyone of the end, and looks the front up again afterwards.
 */
#include "gamecomponents/cl_SequencePlayer.h"

#include "assets/cl_AssetLogic.h"
#include "assets/cl_CharacterAsset.h"
#include "assets/cl_CharacterPool.h"
#include "assets/cl_GameState.h"
#include "assets/cl_PoolManager.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "assets/sequences/cl_SequencePool.h"
#include "common/LogCall.h"
#include "common/cl_GameTime.h"
#include "gamecomponents/cl_GameComponents.h"
#include "gamecomponents/cl_Inventory.h"
#include "graphics/scene/cl_SceneManager.h"

#include <algorithm>

namespace
{
// The sequence of that id in the sequences pool; null when there is none (the id "none" included).
cl_SequenceAsset* FindSequence(const std::string& id)
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    // A null from the pool stays null through dynamic_cast, and an asset of another type becomes
    // null too, so callers have one case to test.
    return pools ? dynamic_cast<cl_SequenceAsset*>(pools->GetSequencePool()->FindAsset(id)) : nullptr;
}

// The current character's asset; null when there is none.
const cl_CharacterAsset* CurrentCharacterAsset()
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    const cl_GameState* gameState = cl_GameState::GetInstance();
    if (!pools || !gameState)
        return nullptr;
    return dynamic_cast<cl_CharacterAsset*>(
        pools->GetCharacterPool()->FindAsset(gameState->GetCurrentCharacterId()));
}

// Whether the current character carries the item.
bool IsCarried(const cl_ItemAsset& item)
{
    const cl_GameComponents* hub = cl_GameComponents::GetInstance();
    if (!hub)
        return false;
    const cl_Inventory& inventory = hub->GetInventory();
    return inventory.FindItem(inventory.GetCurrentCharacter(), item.GetId()) != nullptr;
}
} // namespace

// The registration is the last member of the class: it is built once the queues exist and goes
// before them on destruction.
cl_SequencePlayer::cl_SequencePlayer() : m_gameTime(cl_GameTime::GetInstance(), this, "sequences", 0) {}

cl_SequencePlayer::~cl_SequencePlayer() = default;

void cl_SequencePlayer::Update(float dt)
{
    // A scene built at once by an action gives every frame listener a step of no time: the update under way
    // keeps walking the layers, and each front its running actions, as they were when it began.
    const NestingCap::Call update(m_updateNesting);
    if (!update.Runs())
        return;
    m_updating.clear();
    for (const auto& layer : m_layers)
        m_updating.push_back(layer.first);
    // The walk goes over the copied layer numbers, so a layer first used during this frame gets
    // its first update in the next one. A layer that runs empty keeps its key in m_layers, which
    // is why the queues are tested for emptiness throughout.
    for (const int layer : m_updating)
    {
        // Clears away what was marked for abort since the last frame, so that such a front gets no
        // further step.
        UpdateLayer(layer);
        if (cl_SequenceAsset* front = GetFrontSequence(layer))
            front->Update(dt);
        // A front that ended in its step is replaced within the same frame, but its successor gets
        // its first dt in the next frame.
        UpdateLayer(layer);
    }
}

bool cl_SequencePlayer::IsForegroundPlaying() const
{
    return GetFrontSequence(FOREGROUND) != nullptr;
}

bool cl_SequencePlayer::IsForegroundInterruptible() const
{
    const cl_SequenceAsset* front = GetFrontSequence(FOREGROUND);
    return !front || front->IsInterruptible();
}

void cl_SequencePlayer::RequestAbortForeground()
{
    if (cl_SequenceAsset* front = GetFrontSequence(FOREGROUND))
        front->SetAbortRequested(true);
}

void cl_SequencePlayer::SkipForeground()
{
    if (cl_SequenceAsset* front = GetFrontSequence(FOREGROUND))
        front->Skip();
}

void cl_SequencePlayer::UpdateLayer(int layer)
{
    // The queue is read anew after every call out: the sequences' owners and the listeners may change it
    // meanwhile.
    for (;;)
    {
        const auto found = m_layers.find(layer);
        if (found == m_layers.end() || found->second.empty())
            return;
        // A copy, because the queue's own element may be gone once a listener has been called.
        const Entry front = found->second.front();
        if (!front.begun)
        {
            Begin(layer);
            continue;
        }
        // The loop ends at a front that is under way. With A ended and B waiting, the first pass
        // removes A, the second begins B and the third returns here; had B ended within its start,
        // the third pass would remove it as well.
        if (!front.sequence->IsStopped() && !front.sequence->IsAbortRequested())
            return;
        // Removal comes before the notice, so a listener that calls UpdateLayer again cannot end
        // the same front twice.
        RemoveFront(layer, front.sequence);
        EndRemoved(front.sequence);
    }
}

void cl_SequencePlayer::AbortAll()
{
    std::map<int, Queue> layers;
    // With the queues moved into a local map, callbacks find every layer empty and cannot disturb
    // the loop below.
    layers.swap(m_layers);
    // A listener may call AbortAll again from inside; restoring the earlier value keeps the outer
    // call refusing sequences until its own loop is through.
    const bool wasAbortingAll = m_abortingAll;
    m_abortingAll = true;
    for (const auto& layer : layers)
    {
        // Sequences waiting behind the front are dropped without a notice.
        if (!layer.second.empty())
            EndRemoved(layer.second.front().sequence);
    }
    m_abortingAll = wasAbortingAll;
}

void cl_SequencePlayer::VisualizeInteraction(cl_ItemAsset* item, cl_ItemAsset* heldItem)
{
    cl_PoolManager* pools = cl_PoolManager::GetInstance();
    // The check may itself queue the current character's refusal sequence, so a return here does
    // not mean that nothing plays.
    if (!pools || !PlayInteractionFlags(item))
        return;
    std::string mode = item->GetInteractionMode();
    cl_SequenceAsset* sequence = nullptr;
    if (heldItem)
    {
        const cl_AssetLogic* logic = item->GetLogic();
        if (!logic || !logic->HasInteractionItem(heldItem))
            return;
        // From here on the mode serves the log line and the caller name, in place of the item's
        // own mode.
        mode = "used_by";
        sequence = FindSequence(item->GetUsedBySequence(heldItem));
    }
    else
        sequence = FindSequence(item->GetInteractionSequence(mode));

    if (!sequence)
    {
        // Nobody walks to what he carries; a "leave" is the scene's exit, a "use" is left to the data. The
        // exit's id is where the character walks out and where he comes in next door ("sp_" spawn points).
        const bool carried = IsCarried(*item);
        cl_SceneManager* scenes = cl_SceneManager::GetInstance();
        if (!carried && mode == "leave" && scenes)
        {
            scenes->SetExitArmed(true);
            scenes->SetLocation(item->GetId());
        }
        if (!carried && mode == "use")
            LOG_WARNING("Empty Use-Sequence created for item '%s'!", item->GetId().c_str());
        sequence =
            pools->GetSequencePool()->CreateInteractionSequence(!carried && mode != "leave" && mode != "use");
    }

    if (heldItem)
        LOG_LEVEL(cl_Logger::TOPIC_DIALOG, "'%s' :: '%s' with '%s'", mode.c_str(), item->GetId().c_str(),
                  heldItem->GetId().c_str());
    else
        LOG_LEVEL(cl_Logger::TOPIC_DIALOG, "'%s' :: '%s'", mode.c_str(), item->GetId().c_str());
    PlayInteraction(sequence, item, heldItem, mode);
}

void cl_SequencePlayer::Examine(cl_ItemAsset* item)
{
    cl_PoolManager* pools = cl_PoolManager::GetInstance();
    if (!pools || !PlayInteractionFlags(item))
        return;
    cl_SequenceAsset* sequence = FindSequence(item->GetInteractionSequence("examine"));
    if (!sequence)
        sequence = pools->GetSequencePool()->CreateInteractionSequence(false);
    LOG_LEVEL(cl_Logger::TOPIC_DIALOG, "'examine' :: '%s'", item->GetId().c_str());
    PlayInteraction(sequence, item, nullptr, "examine");
}

void cl_SequencePlayer::PlaySequence(cl_SequenceAsset* sequence, int layer, bool interruptible)
{
    if (!MayPlay(sequence))
        return;
    if (cl_SequenceAsset* front = GetFrontSequence(layer))
    {
        // The same sequence may come from another copy of its definition: the id says which it is.
        if (front->GetId() == sequence->GetId() && !front->IsStopped())
            return;
        if (!front->IsStopped())
            LOG_WARNING("PlaySequence of '%s' aborted the playback of sequence '%s'.",
                        sequence->GetId().c_str(), front->GetId().c_str());
        // A front that has ended just now has only its removal left.
        RemoveFront(layer, front);
        EndRemoved(front);
        // Leaves the layer empty, so that the entry appended next is the front that Begin takes.
        m_layers[layer].clear();
    }
    Append(sequence, layer, interruptible);
    Begin(layer);
}

void cl_SequencePlayer::EnqueueSequence(cl_SequenceAsset* sequence, int layer, bool interruptible)
{
    cl_SequenceAsset* front = GetFrontSequence(layer);
    if (!front)
    {
        PlaySequence(sequence, layer, interruptible);
        return;
    }
    // Compares the asset itself, not its id as PlaySequence does. Nothing is appended in this
    // case, so the sequence goes on with its present run and is not played a second time.
    if (front == sequence && front->IsAbortRequested())
    {
        front->SetAbortRequested(false);
        return;
    }
    if (MayPlay(sequence))
        Append(sequence, layer, interruptible);
}

void cl_SequencePlayer::AbortSequence(int layer)
{
    if (cl_SequenceAsset* front = GetFrontSequence(layer))
    {
        // The next entry stays unbegun here; UpdateLayer is what starts it.
        RemoveFront(layer, front);
        EndRemoved(front);
    }
}

cl_SequenceAsset* cl_SequencePlayer::GetFrontSequence(int layer) const
{
    const auto found = m_layers.find(layer);
    return found == m_layers.end() || found->second.empty() ? nullptr : found->second.front().sequence;
}

cl_AssetLogic* cl_SequencePlayer::GetSequenceCaller(int layer) const
{
    const cl_SequenceAsset* front = GetFrontSequence(layer);
    return front ? front->GetOwnerLogic() : nullptr;
}

bool cl_SequencePlayer::IsQueued(const cl_SequenceAsset* sequence) const
{
    return std::any_of(m_layers.begin(), m_layers.end(),
                       [sequence](const auto& layer)
                       {
                           return std::any_of(layer.second.begin(), layer.second.end(),
                                              [sequence](const Entry& entry)
                                              { return entry.sequence == sequence; });
                       });
}

void cl_SequencePlayer::OnSequenceFinished(cl_SequenceAsset* sequence)
{
    // The layers are collected first because UpdateLayer calls out, and an AbortAll from there
    // would swap m_layers away under a loop over it. A sequence already taken off its layer
    // matches nothing there, so a late report does no harm.
    std::vector<int> layers;
    for (const auto& layer : m_layers)
    {
        if (!layer.second.empty() && layer.second.front().sequence == sequence)
            layers.push_back(layer.first);
    }
    for (const int layer : layers)
        UpdateLayer(layer);
}

void cl_SequencePlayer::OnSequenceUninterruptible(cl_SequenceAsset* sequence)
{
    m_listeners.Tell([sequence](ISequencePlayerListener& listener)
                     { listener.OnSequenceUninterruptible(sequence); });
}

void cl_SequencePlayer::OnBusyCountHandedOver(const std::string& from, const std::string& to)
{
    for (const auto& layer : m_layers)
    {
        if (!layer.second.empty())
            layer.second.front().sequence->OnCountHandedOver(from, to);
    }
}

void cl_SequencePlayer::Append(cl_SequenceAsset* sequence, int layer, bool interruptible)
{
    sequence->SetInterruptible(interruptible);
    sequence->SetPlayer(this);
    m_layers[layer].push_back(Entry{sequence, false});
}

void cl_SequencePlayer::Begin(int layer)
{
    // The layer must hold an entry: front() of an empty deque is undefined.
    Entry& front = m_layers[layer].front();
    // Set before the listeners hear of it; otherwise an UpdateLayer called by one of them would
    // begin the same entry again.
    front.begun = true;
    cl_SequenceAsset* sequence = front.sequence;
    // Told before Start, so that the start is heard before the end of a sequence that finishes at
    // once.
    m_listeners.Tell([sequence, layer](ISequencePlayerListener& listener)
                     { listener.OnSequenceStarted(sequence, layer); });
    sequence->Start();
}

void cl_SequencePlayer::RemoveFront(int layer, const cl_SequenceAsset* sequence)
{
    const auto found = m_layers.find(layer);
    if (found != m_layers.end() && !found->second.empty() && found->second.front().sequence == sequence)
        found->second.pop_front();
}

void cl_SequencePlayer::EndRemoved(cl_SequenceAsset* front)
{
    // Read before Abort is called, since it decides which of the two notices goes out; a front
    // gets one of them, not both.
    if (front->IsStopped())
    {
        m_listeners.Tell([front](ISequencePlayerListener& listener) { listener.OnSequenceFinished(front); });
        return;
    }
    front->Abort();
    m_listeners.Tell([front](ISequencePlayerListener& listener) { listener.OnSequenceAborted(front); });
}

bool cl_SequencePlayer::MayPlay(const cl_SequenceAsset* sequence) const
{
    if (m_abortingAll)
        LOG_WARNING("Sequence '%s' is not played: every sequence is being aborted.",
                    sequence->GetId().c_str());
    return !m_abortingAll;
}

bool cl_SequencePlayer::PlayInteractionFlags(cl_ItemAsset* item)
{
    const cl_CharacterAsset* character = CurrentCharacterAsset();
    const int characterFlags = character ? character->GetInteractionFlags() : 0;
    const int itemFlags = item->GetInteractionFlags();
    // Outranks the character's flags and refuses silently, without a refusal sequence.
    if (itemFlags & cl_ItemAsset::NO_INTERACTION)
        return false;
    // Flags of 0, also used when there is no current character, restrict nothing. Otherwise one
    // shared bit is enough: 6 and 2 share bit 2 and pass, while 4 and 2 share none and are
    // refused.
    if (characterFlags == 0 || (characterFlags & itemFlags))
        return true;
    if (cl_SequenceAsset* refusal =
            character ? FindSequence(character->GetForbiddenInteractSequence()) : nullptr)
    {
        refusal->SetOwnerLogic(character->GetLogic());
        // The asset is used again for each refusal, so target and used item are cleared rather
        // than left from an earlier run.
        refusal->SetInteractionTarget(nullptr);
        refusal->SetUsedItem(nullptr);
        refusal->SetCallerName("none");
        refusal->SetBlocking(true);
        EnqueueSequence(refusal, FOREGROUND, false);
    }
    return false;
}

void cl_SequencePlayer::PlayInteraction(cl_SequenceAsset* sequence, cl_ItemAsset* item,
                                        cl_ItemAsset* heldItem, const std::string& callerName)
{
    // All data is set before the queuing below, because on an empty foreground EnqueueSequence
    // starts the sequence before it returns.
    sequence->SetInteractionTarget(item);
    sequence->SetUsedItem(heldItem);
    sequence->SetOwnerLogic(item->GetLogic());
    sequence->SetCallerName(callerName);
    sequence->SetBlocking(true);
    EnqueueSequence(sequence, FOREGROUND, true);
}
