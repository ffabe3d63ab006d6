/*
 * Turns the XML elements of sequences into runnable action graphs and back. Loading goes through
 * CreateAsset and UpdateAsset: ReadActions makes the actions through a table of type words, then
 * either chains them in document order or leaves the linking to TriggerFromNode, which looks up
 * actions by id. Actions therefore have to be in the sequence before its triggers are read.
 * WriteAsset takes the opposite way and stores the triggers explicitly. CreateInteractionSequence
 * builds small sequences without any XML and keeps them in a list of the pool's own, which it
 * tidies on a later call.
 */
#include "assets/sequences/cl_SequencePool.h"
#include "assets/sequences/cl_AutoInteractionSeqAction.h"
#include "assets/sequences/cl_CameraControlAction.h"
#include "assets/sequences/cl_ConditionSeqAction.h"
#include "assets/sequences/cl_EmotionSeqAction.h"
#include "assets/sequences/cl_EyeSweepAction.h"
#include "assets/sequences/cl_FadeFromBlackAction.h"
#include "assets/sequences/cl_FadeObjectAction.h"
#include "assets/sequences/cl_FadePatchAction.h"
#include "assets/sequences/cl_FadeToBlackAction.h"
#include "assets/sequences/cl_FocusSeqAction.h"
#include "assets/sequences/cl_GoToSeqAction.h"
#include "assets/sequences/cl_InteractSeqAction.h"
#include "assets/sequences/cl_LogicalAndSeqAction.h"
#include "assets/sequences/cl_MarkerSeqAction.h"
#include "assets/sequences/cl_MoveToAnimoSeqAction.h"
#include "assets/sequences/cl_MoveToCharacterSeqAction.h"
#include "assets/sequences/cl_MoveToInteractionTargetSeqAction.h"
#include "assets/sequences/cl_MoveToPositionSeqAction.h"
#include "assets/sequences/cl_MoveToSeqAction.h"
#include "assets/sequences/cl_OnScreenTextSeqAction.h"
#include "assets/sequences/cl_PlaceAction.h"
#include "assets/sequences/cl_PlaceAtAnimoAction.h"
#include "assets/sequences/cl_PlayAnimationAction.h"
#include "assets/sequences/cl_PlayMovieAction.h"
#include "assets/sequences/cl_PlaySoundAction.h"
#include "assets/sequences/cl_ScriptSeqAction.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "assets/sequences/cl_SpeachPositionAction.h"
#include "assets/sequences/cl_SpeachSeqAction.h"
#include "assets/sequences/cl_StopSoundAction.h"
#include "assets/sequences/cl_StubSeqAction.h"
#include "assets/sequences/cl_SuccessActionTrigger.h"
#include "assets/sequences/cl_TimelineActionTrigger.h"
#include "assets/sequences/cl_TurnToSeqAction.h"
#include "assets/sequences/cl_UnFocusSeqAction.h"
#include "assets/sequences/cl_VisualStateSeqAction.h"
#include "assets/sequences/cl_WaitAction.h"
#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{
using ActionMaker = std::unique_ptr<cl_SeqAction> (*)(const TiXmlElement& element);

// Gives the constructors of the action classes one common function signature, so that a plain
// table can hold them as pointers.
template <class Action> std::unique_ptr<cl_SeqAction> Make(const TiXmlElement& element)
{
    return std::make_unique<Action>(&element);
}

// Pairs a type word with the function that builds its action. Several words may lead to one class:
// "ScriptAction" and "TarqScriptAction" both make a cl_ScriptSeqAction.
struct ActionType
{
    const char* word;
    ActionMaker make;
};

// The type words of "action" elements, compared whole and case-sensitively, in the order they are tried.
const ActionType ACTION_TYPES[] = {
    {"MoveToInteractionTargetAction", &Make<cl_MoveToInteractionTargetSeqAction>},
    {"FocusAction", &Make<cl_FocusSeqAction>},
    {"TurnToAction", &Make<cl_TurnToSeqAction>},
    {"UnFocusAction", &Make<cl_UnFocusSeqAction>},
    {"EmotionAction", &Make<cl_EmotionSeqAction>},
    {"SpeachAction", &Make<cl_SpeachSeqAction>},
    {"OnScreenTextAction", &Make<cl_OnScreenTextSeqAction>},
    {"PlayAnimationAction", &Make<cl_PlayAnimationAction>},
    {"PlayItemAnimationAction", &Make<cl_PlayAnimationAction>},
    {"PlayCharacterAnimationAction", &Make<cl_PlayAnimationAction>},
    {"FadePatchAction", &Make<cl_FadePatchAction>},
    {"FadeObjectAction", &Make<cl_FadeObjectAction>},
    {"PlaySoundAction", &Make<cl_PlaySoundAction>},
    {"StopSoundAction", &Make<cl_StopSoundAction>},
    {"MoveToAnimoAction", &Make<cl_MoveToAnimoSeqAction>},
    {"MoveToAction", &Make<cl_MoveToSeqAction>},
    {"MoveToCharacterAction", &Make<cl_MoveToCharacterSeqAction>},
    {"MoveToPositionAction", &Make<cl_MoveToPositionSeqAction>},
    {"PlaceAction", &Make<cl_PlaceAction>},
    {"PlaceAtAnimoAction", &Make<cl_PlaceAtAnimoAction>},
    {"CameraControlAction", &Make<cl_CameraControlAction>},
    {"VisualStateAction", &Make<cl_VisualStateSeqAction>},
    {"SpeachPositionAction", &Make<cl_SpeachPositionAction>},
    {"EyeSweepAction", &Make<cl_EyeSweepAction>},
    {"FadeToBlackAction", &Make<cl_FadeToBlackAction>},
    {"FadeFromBlackAction", &Make<cl_FadeFromBlackAction>},
    {"PlayMovieAction", &Make<cl_PlayMovieAction>},
    {"AutoInteractionAction", &Make<cl_AutoInteractionSeqAction>},
    {"InteractAction", &Make<cl_InteractSeqAction>},
    {"ScriptAction", &Make<cl_ScriptSeqAction>},
    {"TarqScriptAction", &Make<cl_ScriptSeqAction>},
    {"StubAction", &Make<cl_StubSeqAction>},
    {"MarkerAction", &Make<cl_MarkerSeqAction>},
    {"GoToAction", &Make<cl_GoToSeqAction>},
    {"WaitAction", &Make<cl_WaitAction>},
    {"LogicalAndAction", &Make<cl_LogicalAndSeqAction>},
    {"ConditionAction", &Make<cl_ConditionSeqAction>},
    {"TarqConditionAction", &Make<cl_ConditionSeqAction>},
};

// The trigger of implicit chains: fires when its input is done, aborted or skipped.
std::unique_ptr<cl_BaseActionTrigger> OnDoneTrigger()
{
    return std::make_unique<cl_TimelineActionTrigger>("", cl_TimelineActionTrigger::ON_DONE |
                                                              cl_TimelineActionTrigger::ON_ABORTED);
}

// Links two actions by a trigger and hands the trigger to the sequence. Both actions should
// already be adopted by that sequence, because the trigger gets plain pointers and the sequence is
// what keeps the actions alive.
void Chain(cl_SequenceAsset& sequence, std::unique_ptr<cl_BaseActionTrigger> trigger, cl_SeqAction* input,
           cl_SeqAction* output)
{
    trigger->AddInput(input);
    trigger->AddOutput(output);
    sequence.AddTrigger(std::move(trigger));
}

// The action of the element adopted by the sequence; null for an unknown type.
cl_SeqAction* Adopt(cl_SequenceAsset& sequence, std::unique_ptr<cl_SeqAction> action)
{
    // The pointer is taken before the move, since action is empty afterwards. It stays valid while
    // the sequence keeps the action: the list holds unique_ptrs, so its growth does not move the
    // actions themselves.
    cl_SeqAction* adopted = action.get();
    if (action)
        sequence.AddAction(std::move(action));
    return adopted;
}

// The "delay" of a "Delayed" trigger element: 0 when absent. One that is no number (or none a float holds,
// which would keep the trigger and its sequence waiting for good) is logged and waits 0 s too.
float Delay(const cl_SequenceAsset& sequence, const TiXmlElement& trigger, const std::string& name)
{
    const char* text = trigger.Attribute("delay");
    float delay = 0.0f;
    if (text && !ReadNumber(text, delay))
        LOG_WARNING(
            "The trigger '%s' of the sequence '%s' has the delay '%s', which is no number; it waits 0 s.",
            name.c_str(), sequence.GetId().c_str(), text);
    return delay;
}

// The action the structure's "input" or "output" child names by its attribute; null, with an error,
// when the sequence has none of that id.
cl_SeqAction* NamedAction(const cl_SequenceAsset& sequence, const TiXmlElement& reference,
                          const char* attribute)
{
    const std::string id = AttributeOrEmpty(reference, attribute);
    // When actions share an id, the reference means the first of them in the order they were
    // added.
    cl_SeqAction* action = sequence.FindAction(id);
    if (!action)
        LOG_ERROR("Action with id '%s' not found in sequence '%s'", id.c_str(), sequence.GetId().c_str());
    return action;
}
} // namespace

cl_SequencePool::cl_SequencePool() : cl_AssetPool("sequences") {}

// Defined here, where cl_SequenceAsset is complete: the header only declares it, and deleting the
// transient sequences needs the full type.
cl_SequencePool::~cl_SequencePool() = default;

void cl_SequencePool::UpdateElement(TiXmlElement& element, const cl_Asset& asset) const
{
    // An asset of another type becomes null in the cast, and WriteAsset then leaves the element as
    // it is.
    WriteAsset(element, dynamic_cast<const cl_SequenceAsset*>(&asset));
}

std::unique_ptr<cl_Asset> cl_SequencePool::CreateAsset(const TiXmlElement* element)
{
    auto asset = std::make_unique<cl_SequenceAsset>();
    if (element)
    {
        // The id names the sequence in the log lines of its actions and triggers.
        asset->SetId(AttributeOrEmpty(*element, "id"));
        UpdateAsset(*asset, *element);
    }
    return asset;
}

// Works in a fixed order: refuse a sequence under way, read the hash, drop the old content, read
// the actions, then the start id and the triggers. Nothing of the sequence is touched before the
// refusal, so a refused element leaves the old definition whole.
void cl_SequencePool::UpdateAsset(cl_Asset& asset, const TiXmlElement& element)
{
    auto* sequence = dynamic_cast<cl_SequenceAsset*>(&asset);
    if (!sequence)
        return;
    // Its actions may be on the stack (a script of its own sends the definition, also one that has just
    // ended the run) or held by a character.
    if (sequence->IsUnderWay())
    {
        LOG_ERROR("Sequence '%s' is under way; its new definition is not taken.", sequence->GetId().c_str());
        return;
    }
    // strtol reads leading digits and yields 0 when there are none, so "12ab" gives 12. The clamp
    // matters where long is wider than int: "3000000000" becomes 2147483647 instead of being cut
    // to other bits.
    if (const char* hash = element.Attribute("hash"))
        sequence->SetHash(
            static_cast<int>(std::clamp<long>(std::strtol(hash, nullptr, 10), INT_MIN, INT_MAX)));

    // Clearing first makes the element replace the old definition rather than add to it. It
    // deletes the actions, so pointers to them obtained earlier are dead from here on.
    sequence->Clear();
    // The start of an earlier definition names none of this one's actions, or the wrong one.
    sequence->SetStartId("");
    // The mere presence of the structure turns implicit chaining off, even if it holds no trigger.
    // The actions are read in both cases.
    const TiXmlElement* structure = element.FirstChildElement("tarqstructure");
    if (ReadActions(*sequence, element, !structure))
        LOG_WARNING(
            "Sequence '%s' might not run properly because it's containing one ore more unknown actions.",
            sequence->GetId().c_str());
    // Without a structure the start id stays empty, so a run begins with the first action of the
    // chain.
    if (!structure)
        return;
    if (const char* start = structure->Attribute("start"))
        sequence->SetStartId(start);
    for (const TiXmlElement* node = structure->FirstChildElement("trigger"); node;
         node = node->NextSiblingElement("trigger"))
    {
        // Null means a missing or unknown trigger type; that trigger is left out and the remaining
        // ones are still read.
        if (std::unique_ptr<cl_BaseActionTrigger> trigger = TriggerFromNode(*sequence, *node))
            sequence->AddTrigger(std::move(trigger));
    }
}

// Walks the elements with previous as the chain's open end. For plain actions A, B, C it makes the
// triggers A to B and B to C. For a condition Q followed by A, B, C it makes Q to A on success, A
// to B when done, Q to B on failure, and B to C when done.
bool cl_SequencePool::ReadActions(cl_SequenceAsset& sequence, const TiXmlElement& element, bool chained)
{
    bool unknownMet = false;
    cl_SeqAction* previous = nullptr;
    for (const TiXmlElement* node = element.FirstChildElement("action"); node;
         node = node->NextSiblingElement("action"))
    {
        cl_SeqAction* action = Adopt(sequence, ActionFromNode(*node));
        if (!action)
        {
            // previous stays as it was, so with A, an unknown action and B, the trigger leads from
            // A to B.
            unknownMet = true;
            continue;
        }
        // The first action has nothing before it to be started by. With a structure this branch is
        // taken for each known action, so no trigger is made here.
        if (!chained || !previous)
        {
            previous = action;
            continue;
        }
        if (previous->GetTypeName() != "ConditionAction")
        {
            Chain(sequence, OnDoneTrigger(), previous, action);
            previous = action;
            continue;
        }
        // The condition guards the action: success runs it, failure goes on with the one after it.
        Chain(sequence, std::make_unique<cl_SuccessActionTrigger>("", true), previous, action);
        // Moves on to the element after the guarded action within the same pass, because that one
        // needs two triggers: from the guarded action and from the condition. The loop's own step
        // then goes on behind it.
        node = node->NextSiblingElement("action");
        // The guarded action was the last element, so failure gets no trigger. Leaving the loop
        // here is needed, as its step would otherwise use the null node.
        if (!node)
            break;
        cl_SeqAction* next = Adopt(sequence, ActionFromNode(*node));
        unknownMet = unknownMet || !next;
        if (next)
        {
            // Only one of these two triggers fires in a pass through the chain: after a failure
            // the guarded action never ran, so it cannot be done.
            Chain(sequence, OnDoneTrigger(), action, next);
            Chain(sequence, std::make_unique<cl_SuccessActionTrigger>("", false), previous, next);
        }
        previous = next;
    }
    return unknownMet;
}

// Calls visit synchronously while walking the action lists, so visit must not add, remove or
// reload the pool's sequences or their actions.
void cl_SequencePool::VisitActionReferences(const ReferenceVisit& visit) const
{
    std::vector<cl_Asset*> assets;
    GetAllAssets(assets);
    std::vector<ActionReference> references;
    for (const cl_Asset* asset : assets)
    {
        const auto* sequence = dynamic_cast<const cl_SequenceAsset*>(asset);
        if (!sequence)
            continue;
        for (const auto& action : sequence->GetActions())
        {
            // GetReferences appends to the vector, so it is emptied for each action; otherwise the
            // references of earlier actions would be reported again under this action's id.
            references.clear();
            action->GetReferences(references);
            const std::string actionId = action->GetId();
            for (const ActionReference& reference : references)
                visit(*sequence, actionId, reference);
        }
    }
}

// Tries the table from the top and lets the first equal word decide. A missing "type" is looked up
// as an empty word, which no entry has, and so ends in the same error as an unknown one.
std::unique_ptr<cl_SeqAction> cl_SequencePool::ActionFromNode(const TiXmlElement& element)
{
    const std::string word = AttributeOrEmpty(element, "type");
    for (const ActionType& type : ACTION_TYPES)
    {
        if (word == type.word)
            return type.make(element);
    }
    LOG_ERROR("Failed to create SequenceAction. Requested type '%s' is unknown!", word.c_str());
    return nullptr;
}

std::unique_ptr<cl_BaseActionTrigger> cl_SequencePool::TriggerFromNode(const cl_SequenceAsset& sequence,
                                                                       const TiXmlElement& element)
{
    const char* type = element.Attribute("type");
    // A missing type is checked before the string is made, since a std::string must not be built
    // from a null pointer.
    if (!type)
        return nullptr;
    const std::string word = type;
    const std::string name = AttributeOrEmpty(element, "id");
    std::unique_ptr<cl_BaseActionTrigger> trigger;
    // The timeline kinds are flags that can be joined: "OnDone" also listens for an abort, just as
    // the implicit chain does, so a broken-off action does not hold up what follows.
    if (word == "OnStart")
        trigger = std::make_unique<cl_TimelineActionTrigger>(name, cl_TimelineActionTrigger::ON_START);
    else if (word == "OnDone")
        trigger = std::make_unique<cl_TimelineActionTrigger>(name, cl_TimelineActionTrigger::ON_DONE |
                                                                       cl_TimelineActionTrigger::ON_ABORTED);
    else if (word == "Delayed")
        trigger = std::make_unique<cl_TimelineActionTrigger>(name, cl_TimelineActionTrigger::DELAYED,
                                                             Delay(sequence, element, name));
    else if (word == "OnSuccess" || word == "OnFailed")
        trigger = std::make_unique<cl_SuccessActionTrigger>(name, word == "OnSuccess");
    else
        return nullptr;

    // A trigger may have several inputs and outputs. A reference that finds no action is logged by
    // NamedAction and skipped, while the trigger keeps its other ones.
    for (const TiXmlElement* input = element.FirstChildElement("input"); input;
         input = input->NextSiblingElement("input"))
    {
        if (cl_SeqAction* action = NamedAction(sequence, *input, "actionid"))
            trigger->AddInput(action);
    }
    for (const TiXmlElement* output = element.FirstChildElement("output"); output;
         output = output->NextSiblingElement("output"))
    {
        if (cl_SeqAction* action = NamedAction(sequence, *output, "listenerid"))
            trigger->AddOutput(action);
    }
    return trigger;
}

void cl_SequencePool::WriteAsset(TiXmlElement& element, const cl_SequenceAsset* sequence) const
{
    if (!sequence)
        return;
    element.SetAttribute("id", sequence->GetId());
    element.SetAttribute("hash", "");

    // Every old element of a written action goes before any is written, so that actions sharing an id
    // are all kept.
    for (TiXmlElement* child = element.FirstChildElement("action"); child;)
    {
        // The next sibling is fetched before the removal, because RemoveChild deletes the child
        // and its links with it. Elements whose id belongs to no action of the sequence stay in
        // place.
        TiXmlElement* next = child->NextSiblingElement("action");
        if (sequence->FindAction(AttributeOrEmpty(*child, "id")))
            element.RemoveChild(child);
        child = next;
    }
    // The elements are appended in the sequence's own order. That order counts on reading, as the
    // first action starts the run when no start id is given.
    for (const auto& action : sequence->GetActions())
        action->WriteXml(*AppendChild(element, "action"));

    // A structure is made even if the element had none. Reading the element again then takes the
    // triggers written below instead of chaining anew, so an implicit chain becomes an explicit
    // one.
    TiXmlElement* structure = element.FirstChildElement("tarqstructure");
    if (!structure)
        structure = AppendChild(element, "tarqstructure");
    // Asks for the first child again after each removal, so no pointer to a deleted element is
    // used.
    while (TiXmlElement* child = structure->FirstChildElement())
        structure->RemoveChild(child);
    const std::string& start = sequence->GetStartId();
    if (!start.empty() && sequence->FindAction(start))
        structure->SetAttribute("start", start);
    for (const auto& trigger : sequence->GetTriggers())
        trigger->WriteXml(*AppendChild(*structure, "trigger"));
}

// The pointer returned is borrowed. Once the run has stopped, the next call deletes the sequence,
// so a caller must not keep the pointer beyond that. A sequence that was never started does not
// count as stopped and stays.
cl_SequenceAsset* cl_SequencePool::CreateInteractionSequence(bool walkFirst)
{
    m_transientSequences.erase(std::remove_if(m_transientSequences.begin(), m_transientSequences.end(),
                                              [](const auto& sequence) { return sequence->IsStopped(); }),
                               m_transientSequences.end());
    auto sequence = std::make_unique<cl_SequenceAsset>();
    // The walk has to be adopted before the interaction: no start id is set, so the run begins
    // with the first action added.
    cl_SeqAction* walk =
        walkFirst ? Adopt(*sequence, std::make_unique<cl_MoveToInteractionTargetSeqAction>(nullptr))
                  : nullptr;
    cl_SeqAction* interaction = Adopt(*sequence, std::make_unique<cl_AutoInteractionSeqAction>(nullptr));
    // The trigger also fires on an abort, so the interaction follows even when the walk is broken
    // off.
    if (walk)
        Chain(*sequence, OnDoneTrigger(), walk, interaction);
    m_transientSequences.push_back(std::move(sequence));
    return m_transientSequences.back().get();
}
