/*
 * Runs an asset's state chart with the asset's id as owner and exchanges its state with an element
 * of the game state. BindState looks the element up, Start starts or restores the chart from it,
 * and SaveState writes the chart back; with no element bound, Start begins afresh and SaveState
 * does nothing. SendEvent feeds the chart and then checks the triggers if a state was entered.
 * Interaction items are kept in the element itself, so they too need it bound.
 */
#include "assets/cl_AssetLogic.h"

#include "assets/cl_Asset.h"
#include "assets/cl_GameState.h"
#include "common/LogCall.h"
#include "common/NestingCap.h"
#include "common/XmlHelpers.h"
#include "common/cl_Argument.h"
#include "common/cl_ScriptSystem.h"
#include "statechart/IDataBinding.h"
#include "statechart/StateChartInterpreter.h"
#include "statechart/cl_SCLuaDataBinding.h"
#include "statechart/cl_StateChartSystem.h"

#include <tinyxml.h>

#include <memory>

namespace
{
// GetParam returns a reference, so an unknown name needs a string that outlives the call.
const std::string NO_PARAMETER;
// The attribute of a stored logic whose chart has ended.
const char* const ENDED = "ended";

// Trigger checks in progress, counted across all logics: a cascade may run through several of them.
NestingCap g_triggerChecks(cl_AssetLogic::MAX_TRIGGER_DEPTH);

void RemoveChildren(TiXmlElement& element, const char* name)
{
    // RemoveChild deletes the child, so each round searches from the front instead of stepping on
    // from a freed element.
    while (TiXmlElement* child = element.FirstChildElement(name))
        element.RemoveChild(child);
}

TiXmlElement* AppendStateId(TiXmlElement& parent, const char* name, const std::string& stateId)
{
    auto* element = new TiXmlElement(name);
    element->SetAttribute("stateid", stateId);
    // The parent takes ownership of the element and frees it.
    parent.LinkEndChild(element);
    return element;
}

std::vector<std::string> ChildStateIds(const TiXmlElement& element)
{
    std::vector<std::string> ids;
    for (const TiXmlElement* state = element.FirstChildElement("state"); state;
         state = state->NextSiblingElement("state"))
        ids.push_back(AttributeOrEmpty(*state, "stateid"));
    return ids;
}

IDataBinding* StateChartBinding()
{
    const cl_StateChartSystem* system = cl_StateChartSystem::GetInstance();
    return system ? system->GetDataBinding() : nullptr;
}
} // namespace

cl_AssetLogic::cl_AssetLogic(std::shared_ptr<const StateChartTemplate> chart, const std::string& assetId)
    : m_assetId(assetId)
{
    // Without a chart there is no interpreter: parameters can still be read, while events, states
    // and triggers do nothing.
    if (!chart)
        return;
    // May be null; CheckTriggers then returns without running a script.
    m_binding = StateChartBinding();
    m_interpreter = std::make_unique<StateChartInterpreter>(m_binding, std::move(chart));
    m_interpreter->AddListener(this);
}

cl_AssetLogic::~cl_AssetLogic()
{
    Stop();
    if (m_interpreter)
        m_interpreter->RemoveListener(this);
}

void cl_AssetLogic::NotifyStateEntered(const std::string& /*stateId*/, std::string /*ownerId*/)
{
    // Just a flag, so that entering several states need not check the triggers several times.
    // Start does not check them, so a flag set during it stays until CheckTriggers next runs.
    m_configurationChanged = true;
}

void cl_AssetLogic::NotifyStateExited(const std::string& /*stateId*/, std::string /*ownerId*/) {}

void cl_AssetLogic::LoadFromXml(const TiXmlElement& logicElement)
{
    // Loading again replaces the earlier parameters and triggers rather than adding to them.
    m_parameters.clear();
    m_triggers.clear();
    for (const TiXmlElement* parameter = logicElement.FirstChildElement("parameter"); parameter;
         parameter = parameter->NextSiblingElement("parameter"))
    {
        const char* name = parameter->Attribute("name");
        const char* assetId = parameter->Attribute("assetid");
        // A repeated name overwrites the earlier value.
        if (name && assetId)
            m_parameters[name] = assetId;
        else
            LOG_ERROR("A logic parameter of asset '%s' without name or assetid is skipped (name '%s').",
                      m_assetId.c_str(), name ? name : "");
    }
    for (const TiXmlElement* trigger = logicElement.FirstChildElement("trigger"); trigger;
         trigger = trigger->NextSiblingElement("trigger"))
    {
        const char* name = trigger->Attribute("name");
        if (!name)
        {
            LOG_ERROR("A logic trigger of asset '%s' without name is skipped.", m_assetId.c_str());
            continue;
        }
        const char* script = trigger->GetText();
        // Triggers keep their document order, and equal names do not replace each other. A missing
        // condition is stored as empty, which CheckTriggers takes as met.
        m_triggers.push_back(LogicTrigger{name, AttributeOrEmpty(*trigger, "condition"),
                                          cl_ScriptAction(script ? script : "")});
    }
}

const std::string& cl_AssetLogic::GetParam(const std::string& name) const
{
    const auto found = m_parameters.find(name);
    return found != m_parameters.end() ? found->second : NO_PARAMETER;
}

void cl_AssetLogic::SendEvent(const std::string& event, const cl_Argument* data)
{
    if (!m_interpreter)
        return;
    // The chart may keep the event waiting behind one it is busy with, so it gets a copy it shares.
    StateChartInterpreter::EventData copy = data ? std::make_shared<const cl_Argument>(*data) : nullptr;
    m_interpreter->SendEvent(event, std::move(copy), m_assetId);
    if (m_configurationChanged)
        CheckTriggers();
}

// Runs the script of each trigger whose condition holds, in document order. A script may send
// events and so bring about another check, of this logic or a different one, before this one is
// done; g_triggerChecks counts that nesting.
void cl_AssetLogic::CheckTriggers()
{
    // Cleared before any script runs: left set, an event sent by a trigger script would start
    // another check even if it entered no state.
    m_configurationChanged = false;
    if (!m_interpreter || !m_binding || m_triggers.empty())
        return;
    const NestingCap::Call check(g_triggerChecks);
    if (check.Cuts())
        LOG_ERROR("The triggers of '%s' keep entering states: trigger checks nested %i deep; the rest of "
                  "this cascade is cut.",
                  m_assetId.c_str(), MAX_TRIGGER_DEPTH);
    if (!check.Runs())
        return;
    for (const LogicTrigger& trigger : m_triggers)
    {
        // Once a nested check was cut, the loops around it stop as well, so the remaining triggers
        // of the cascade do not run.
        if (g_triggerChecks.IsCut())
            return;
        // No condition holds always, as in the charts, rather than failing to evaluate at every check.
        if (trigger.condition.empty() || m_binding->EvaluateCondition(trigger.condition, nullptr, m_assetId))
            m_binding->ExecuteAction(&trigger.script, nullptr, m_assetId);
    }
}

bool cl_AssetLogic::IsInState(const std::string& stateId) const
{
    return m_interpreter && m_interpreter->IsInState(stateId, m_assetId);
}

std::vector<std::string> cl_AssetLogic::GetActiveStateIds() const
{
    return m_interpreter ? m_interpreter->GetActiveStateIds(m_assetId) : std::vector<std::string>();
}

void cl_AssetLogic::Start()
{
    // A second Start ends the first run, so the owner is not added twice.
    if (m_started)
        Stop();
    m_started = true;
    if (!m_interpreter)
        return;
    // Set before the chart starts, since scripts run on entering a state may already use the
    // global.
    DefineIdGlobal();
    m_interpreter->AddOwner(m_assetId);

    std::vector<std::string> states;
    StateChartInterpreter::HistoryMap histories;
    if (m_stateElement)
    {
        states = ChildStateIds(*m_stateElement);
        for (const TiXmlElement* history = m_stateElement->FirstChildElement("history"); history;
             history = history->NextSiblingElement("history"))
            histories[AttributeOrEmpty(*history, "stateid")] = ChildStateIds(*history);
    }
    // A chart that ran into a final state at its top level has ended: it keeps its histories, enters nothing.
    const bool ended = m_stateElement && IsTrueAttribute(*m_stateElement, ENDED);
    // Carries the loaded mark to the next SaveState, which can then write it again without relying
    // on the interpreter to report an end reached in an earlier session.
    m_restoredEnded = ended && states.empty();
    // With neither saved states nor the mark, the chart starts from its beginning. Saved states
    // are restored together with the histories; the mark without states restores the histories
    // alone.
    if (states.empty() && !ended)
        m_interpreter->Start(m_assetId);
    else
        m_interpreter->Restore(states, m_assetId, histories);
}

void cl_AssetLogic::Stop()
{
    if (!m_started)
        return;
    // Reset before the chart stops, so that a Stop called from within that returns at once.
    m_started = false;
    m_restoredEnded = false;
    if (!m_interpreter)
        return;
    m_interpreter->Stop(m_assetId);
    m_interpreter->RemoveOwner(m_assetId);
}

void cl_AssetLogic::SaveState()
{
    if (!m_interpreter || !m_stateElement)
        return;
    // The element still holds the states of the last load or save, so they go before the current
    // ones are added. Interaction items in the same element are left alone.
    RemoveChildren(*m_stateElement, "state");
    const std::vector<std::string> stateIds = m_interpreter->GetActiveStateIds(m_assetId);
    for (const std::string& stateId : stateIds)
        AppendStateId(*m_stateElement, "state", stateId);
    // The mark keeps a load from starting an ended chart over. A chart caught between a transition's exits
    // and entries (a save from an entry script) has no active state either, but has not ended.
    if (stateIds.empty() && (m_restoredEnded || m_interpreter->HasEnded(m_assetId)))
        m_stateElement->SetAttribute(ENDED, "true");
    else
        m_stateElement->RemoveAttribute(ENDED);
    RemoveChildren(*m_stateElement, "history");
    for (const auto& history : m_interpreter->GetHistory(m_assetId))
    {
        // A history h with the states a and b becomes a "history" element with stateid h and two
        // "state" children. Being one level deeper, these are not mistaken for active states when
        // Start reads the element.
        TiXmlElement* element = AppendStateId(*m_stateElement, "history", history.first);
        for (const std::string& stateId : history.second)
            AppendStateId(*element, "state", stateId);
    }
}

void cl_AssetLogic::BindState(cl_GameState* gameState)
{
    // Only the lookup happens here; the chart keeps running as it was until Start is called.
    m_stateElement = gameState ? gameState->GetLogicState(m_assetId) : nullptr;
}

void cl_AssetLogic::ClearInteractionItems()
{
    if (m_stateElement)
        RemoveChildren(*m_stateElement, "interactionitem");
}

void cl_AssetLogic::AddInteractionItem(const std::string& itemId, const std::string& condition)
{
    // Each pair of item and condition is listed once, but an item may have entries for several
    // states.
    if (itemId.empty() || !m_stateElement || FindInteractionItem(itemId, condition))
        return;
    auto* entry = new TiXmlElement("interactionitem");
    entry->SetAttribute("item", itemId);
    // An entry without the attribute counts in every state, whereas HasInteractionItem would test
    // an empty one as a state id.
    if (!condition.empty())
        entry->SetAttribute("condition", condition);
    m_stateElement->LinkEndChild(entry);
}

void cl_AssetLogic::RemoveInteractionItem(const std::string& itemId, const std::string& condition)
{
    if (itemId.empty())
        return;
    // A found entry implies a bound element, so m_stateElement needs no test of its own.
    if (TiXmlElement* entry = FindInteractionItem(itemId, condition))
        m_stateElement->RemoveChild(entry);
}

bool cl_AssetLogic::HasInteractionItem(const cl_Asset* item) const
{
    if (!item || !m_stateElement)
        return false;
    for (const TiXmlElement* entry = m_stateElement->FirstChildElement("interactionitem"); entry;
         entry = entry->NextSiblingElement("interactionitem"))
    {
        if (AttributeOrEmpty(*entry, "item") != item->GetId())
            continue;
        const char* condition = entry->Attribute("condition");
        // An entry whose state is not active does not end the search. If a key is listed for
        // "open" and then for "closed" while "closed" is active, the first entry is passed over
        // and the second gives true.
        if (!condition || IsInState(condition))
            return true;
    }
    return false;
}

TiXmlElement* cl_AssetLogic::FindInteractionItem(const std::string& itemId,
                                                 const std::string& condition) const
{
    if (!m_stateElement)
        return nullptr;
    for (TiXmlElement* entry = m_stateElement->FirstChildElement("interactionitem"); entry;
         entry = entry->NextSiblingElement("interactionitem"))
    {
        const char* entryCondition = entry->Attribute("condition");
        // An empty condition matches just an entry without the attribute, so removing an item
        // unconditionally leaves its entries for particular states in place.
        const bool conditionMatches =
            condition.empty() ? !entryCondition : entryCondition && condition == entryCondition;
        if (conditionMatches && AttributeOrEmpty(*entry, "item") == itemId)
            return entry;
    }
    return nullptr;
}

// Makes the id a Lua global that holds itself as a string, so a script can write items_key without
// quotes and get "items_key".
void cl_AssetLogic::DefineIdGlobal() const
{
    cl_ScriptSystem* script = cl_ScriptSystem::GetInstance();
    if (!script)
        return;
    // Set by an earlier start, as at every load of a game after the first.
    if (script->HasGlobalString(m_assetId, m_assetId))
        return;
    // Asset ids share Lua's global names with everything else; an id like "print" replaces a function.
    if (script->HasGlobal(m_assetId))
        LOG_WARNING("The Lua global '%s' held another value; the logic of asset '%s' replaces it with the "
                    "asset id.",
                    m_assetId.c_str(), m_assetId.c_str());
    cl_Argument value;
    value.SetString(m_assetId);
    script->SetGlobal(m_assetId, value);
}
