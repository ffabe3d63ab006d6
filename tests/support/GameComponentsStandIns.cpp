#include "support/GameComponentsStandIns.h"

#include "assets/cl_AssetLogic.h"
#include "assets/cl_CharacterAsset.h"
#include "assets/cl_ItemAsset.h"
#include "assets/cl_TopicAsset.h"
#include "assets/sequences/cl_SequenceAsset.h"

std::string IdOf(const cl_Asset* asset)
{
    return asset ? asset->GetId() : "null";
}

bool RecordingSequencePlayer::IsForegroundInterruptible() const
{
    // An empty foreground counts as interruptible.
    return foreground.empty() || foreground.front().interruptible;
}

void RecordingSequencePlayer::RequestAbortForeground()
{
    m_calls.push_back("RequestAbortForeground");
    // Only marks the front, even one that is not interruptible; it still counts as playing until
    // an update.
    if (!foreground.empty())
        foreground.front().abortRequested = true;
}

void RecordingSequencePlayer::SkipForeground()
{
    // Recorded only; the queue stays as it is.
    m_calls.push_back("SkipForeground");
}

void RecordingSequencePlayer::UpdateLayer(int layer)
{
    m_calls.push_back("UpdateLayer " + std::to_string(layer));
    // Drops marked fronts whatever the layer number. With A marked and B behind it, A goes and B
    // becomes the front.
    while (!foreground.empty() && foreground.front().abortRequested)
        foreground.pop_front();
}

void RecordingSequencePlayer::AbortAll()
{
    m_calls.push_back("AbortAll");
    // Clears the foreground only; fronts keeps its entries.
    foreground.clear();
}

void RecordingSequencePlayer::VisualizeInteraction(cl_ItemAsset* object, cl_ItemAsset* heldItem)
{
    m_calls.push_back("VisualizeInteraction " + IdOf(object) + " " + IdOf(heldItem));
    Play("interaction " + IdOf(object), true);
}

void RecordingSequencePlayer::Examine(cl_ItemAsset* object)
{
    m_calls.push_back("Examine " + IdOf(object));
    Play("examine " + IdOf(object), true);
}

void RecordingSequencePlayer::PlaySequence(cl_SequenceAsset* sequence, int layer, bool interruptible)
{
    Record("PlaySequence", sequence, layer, interruptible);
}

void RecordingSequencePlayer::EnqueueSequence(cl_SequenceAsset* sequence, int layer, bool interruptible)
{
    Record("EnqueueSequence", sequence, layer, interruptible);
}

void RecordingSequencePlayer::Record(const char* operation, cl_SequenceAsset* sequence, int layer,
                                     bool interruptible)
{
    // The sequence must not be null, whereas its owner, item and target may be. A line reads, for
    // example, "PlaySequence intro layer 1 interruptible owner null caller door not blocking item
    // null target null".
    const cl_AssetLogic* owner = sequence->GetOwnerLogic();
    m_calls.push_back(std::string(operation) + " " + IdOf(sequence) + " layer " + std::to_string(layer) +
                      (interruptible ? " interruptible" : "") + " owner " +
                      (owner ? owner->GetAssetId() : "null") + " caller " + sequence->GetCallerName() +
                      (sequence->IsBlocking() ? " blocking" : " not blocking") + " item " +
                      IdOf(sequence->GetUsedItem()) + " target " + IdOf(sequence->GetInteractionTarget()));
    // emplace leaves an existing entry alone, so a later sequence on the same layer is recorded
    // but does not replace the front.
    fronts.emplace(layer, sequence);
}

void RecordingSequencePlayer::AbortSequence(int layer)
{
    // Leaves fronts untouched, so GetFrontSequence still returns the layer's sequence afterwards.
    m_calls.push_back("AbortSequence " + std::to_string(layer));
}

cl_SequenceAsset* RecordingSequencePlayer::GetFrontSequence(int layer) const
{
    const auto found = fronts.find(layer);
    return found == fronts.end() ? nullptr : found->second;
}

void RecordingDialogSystem::QueryChoice(cl_AssetLogic* logic)
{
    m_calls.push_back("QueryChoice " + (logic ? logic->GetAssetId() : std::string("null")));
}

void RecordingDialogSystem::StartSubDialog(cl_CharacterAsset* character, cl_TopicAsset* topic)
{
    m_calls.push_back("StartSubDialog " + IdOf(character) + " " + IdOf(topic));
}

void RecordingSequencePlayer::Play(const std::string& name, bool interruptible)
{
    // New sequences join at the back, with no abort requested yet.
    foreground.push_back({name, interruptible, false});
}

void RecordingListener::OnInteractionChanged(cl_ItemAsset* object)
{
    m_heard.push_back(m_name + " OnInteractionChanged " + IdOf(object));
}

void RecordingListener::OnItemSelected(cl_ItemAsset* item)
{
    m_heard.push_back(m_name + " OnItemSelected " + IdOf(item));
}

void RecordingListener::OnActiveCharacterChanged(const std::string& characterId)
{
    m_heard.push_back(m_name + " OnActiveCharacterChanged " + characterId);
}

cl_GameComponents::Components RecordingComponents(Calls& calls)
{
    // Components not set here keep their defaults. The sequence player and dialog system share one
    // list, so the order of calls between them shows too.
    cl_GameComponents::Components components;
    components.sequencePlayer = std::make_unique<RecordingSequencePlayer>(calls);
    components.dialogSystem = std::make_unique<RecordingDialogSystem>(calls);
    components.videoPlayer = std::make_unique<RecordingVideoPlayer>();
    return components;
}
