/*
 * Answers what an item shows and does in play from its element in the game state, and writes
 * changes back there. Plain attributes pass through ReadState and WriteState, which cope with an
 * unbound item; the child entries for held and used items are walked directly. Where entries carry
 * conditions, ConditionHolds asks the item's logic each time, so a change of logic state alters
 * the answers without any write here. BindState has to run first, and again whenever the tree is
 * replaced.
 */
#include "assets/cl_ItemAsset.h"

#include "assets/cl_AssetLogic.h"
#include "assets/cl_GameState.h"
#include "common/LogCall.h"
#include "common/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{
const char* const INTERACTION = "interaction";
const char* const INTERACT_MOUSE_OVER = "interactmouseover";
const char* const USED_BY = "used_by";
} // namespace

std::string cl_ItemAsset::GetType() const
{
    return "item";
}

std::string cl_ItemAsset::GetThingType() const
{
    return "item";
}

void cl_ItemAsset::BindState(cl_GameState* gameState)
{
    // A borrowed pointer into the tree: it has to be renewed or set to null by another call before
    // the tree's elements are deleted.
    m_state = gameState ? gameState->GetItemState(GetId()) : nullptr;
    m_missingTextsReported.clear();
    cl_Asset::BindState(gameState);
}

std::string cl_ItemAsset::GetCurrentMouseOverTextId(const cl_Asset* heldItem) const
{
    if (GetInteractionFlags() & NO_INTERACTION_NO_TEXT)
        return std::string();
    if (!heldItem)
    {
        const std::string textId = ReadState("mouseoverref");
        // Only an empty value counts as missing. The text id "none" is returned like any other and
        // logs nothing, so it is the way to say that an item deliberately has no text.
        if (textId.empty())
            ReportMissingMouseOverText(heldItem);
        return textId;
    }
    // An item the logic does not accept is an ordinary case, so it gives the empty id without a
    // log line.
    const cl_AssetLogic* logic = GetLogic();
    if (!logic || !logic->HasInteractionItem(heldItem))
        return std::string();

    // An entry whose condition holds wins at once, wherever it stands; the unconditional one is
    // only remembered for after the loop. With "a" unconditional and "b" under condition "open",
    // the result is "b" while the logic is in "open" and "a" otherwise. Of several unconditional
    // entries the last counts.
    const TiXmlElement* unconditional = nullptr;
    for (const TiXmlElement* entry = m_state ? m_state->FirstChildElement(INTERACT_MOUSE_OVER) : nullptr;
         entry; entry = entry->NextSiblingElement(INTERACT_MOUSE_OVER))
    {
        if (AttributeOrEmpty(*entry, "itemref") != heldItem->GetId())
            continue;
        const char* condition = entry->Attribute("condition");
        // Tests for the attribute itself: condition="" is still a condition here, whereas
        // GetUsedBySequence treats it as none.
        if (!condition)
            unconditional = entry;
        else if (ConditionHolds(condition) && entry->Attribute("textref"))
            return AttributeOrEmpty(*entry, "textref");
    }
    // An attribute that is present but empty is returned as it is; only an absent "textref" falls
    // through to the report.
    if (unconditional && unconditional->Attribute("textref"))
        return AttributeOrEmpty(*unconditional, "textref");
    ReportMissingMouseOverText(heldItem);
    return std::string();
}

void cl_ItemAsset::ReportMissingMouseOverText(const cl_Asset* heldItem) const
{
    // Asked for every frame the pointer rests on the item: one line for each held item and state of the
    // logic in which the text is missing.
    std::string situation = heldItem ? heldItem->GetId() : std::string();
    if (const cl_AssetLogic* logic = GetLogic())
    {
        // The key is the held item's id followed by the active states: "key" held while "open" and
        // "lit" are active gives "key open lit". When the logic changes state, the key changes and
        // a missing text is logged afresh.
        for (const std::string& state : logic->GetActiveStateIds())
            situation += " " + state;
    }
    // insert reports true in second only for a new key, which makes the set both the test and the
    // record.
    if (m_missingTextsReported.insert(situation).second)
        LOG_ERROR("Current MouseOver-Text couldn't be retrieved for item-asset '%s'. State corrupted?",
                  GetId().c_str());
}

std::string cl_ItemAsset::GetInteractionSequence(const std::string& mode) const
{
    const TiXmlElement* interaction =
        m_state ? FindChildWithAttribute(*m_state, INTERACTION, "mode", mode) : nullptr;
    // "none" means that no entry has the mode; an entry that lacks its "sequenceref" gives the
    // empty string instead, so callers have two values to tell apart.
    return interaction ? AttributeOrEmpty(*interaction, "sequenceref") : "none";
}

std::string cl_ItemAsset::GetInteractionMode() const
{
    return ReadState("interactionmode");
}

void cl_ItemAsset::SetInteractionMode(const std::string& mode)
{
    WriteState("interactionmode", mode);
}

void cl_ItemAsset::SetInteractionFlags(int flags)
{
    WriteState("interactionflags", std::to_string(flags));
}

// The flags take precedence over the mode: 65536 (bit 16) blocks interaction even if the mode
// would allow it. An unbound item reads as flags 0 with an empty mode and therefore gives true.
bool cl_ItemAsset::AllowsInteraction() const
{
    if (GetInteractionFlags() & (NO_INTERACTION | NO_INTERACTION_NO_TEXT))
        return false;
    return GetInteractionMode() != "none";
}

std::string cl_ItemAsset::GetVisualisation() const
{
    return ReadState("visualisation");
}

void cl_ItemAsset::SetVisualisation(const std::string& visualisation)
{
    WriteState("visualisation", visualisation);
}

std::string cl_ItemAsset::GetCurrentScene() const
{
    return ReadState("currentscene");
}

void cl_ItemAsset::SetCurrentScene(const std::string& sceneId)
{
    WriteState("currentscene", sceneId);
}

void cl_ItemAsset::SetNameRef(const std::string& textId)
{
    WriteState("nameref", textId);
}

void cl_ItemAsset::SetInteractionSequence(const std::string& mode, const std::string& sequenceId)
{
    if (!m_state)
        return;
    // Matches on the mode alone. Entries of mode "used_by" differ by item and condition as well,
    // which SetUsedByInteractionSequence compares.
    TiXmlElement* interaction = FindChildWithAttribute(*m_state, INTERACTION, "mode", mode);
    if (!interaction)
    {
        interaction = AppendChild(*m_state, INTERACTION);
        interaction->SetAttribute("mode", mode);
    }
    interaction->SetAttribute("sequenceref", sequenceId);
}

std::string cl_ItemAsset::GetUsedBySequence(const cl_Asset* usedItem) const
{
    if (!usedItem || !m_state)
        return std::string();
    // Same precedence as for the mouse-over text: the first entry whose condition holds ends the
    // search, and the last unconditional one serves as the fallback.
    const TiXmlElement* unconditional = nullptr;
    for (const TiXmlElement* interaction = m_state->FirstChildElement(INTERACTION); interaction;
         interaction = interaction->NextSiblingElement(INTERACTION))
    {
        const char* mode = interaction->Attribute("mode");
        if (!mode || std::string(mode) != USED_BY ||
            AttributeOrEmpty(*interaction, "item") != usedItem->GetId())
            continue;
        const std::string condition = AttributeOrEmpty(*interaction, "condition");
        // Absent and empty conditions are alike here, which matches SetUsedByInteractionSequence
        // writing an empty attribute for an entry without a condition.
        if (condition.empty())
            unconditional = interaction;
        else if (ConditionHolds(condition))
            return AttributeOrEmpty(*interaction, "sequenceref");
    }
    return unconditional ? AttributeOrEmpty(*unconditional, "sequenceref") : std::string();
}

void cl_ItemAsset::SetUsedByInteractionSequence(const std::string& usedItemId, const std::string& sequenceId,
                                                const std::string& condition)
{
    if (!m_state)
        return;
    for (TiXmlElement* interaction = m_state->FirstChildElement(INTERACTION); interaction;
         interaction = interaction->NextSiblingElement(INTERACTION))
    {
        // All three values must agree, so entries for one item under different conditions exist
        // side by side, and setting one leaves the others unchanged.
        if (AttributeOrEmpty(*interaction, "mode") == USED_BY &&
            AttributeOrEmpty(*interaction, "item") == usedItemId &&
            AttributeOrEmpty(*interaction, "condition") == condition)
        {
            interaction->SetAttribute("sequenceref", sequenceId);
            return;
        }
    }
    TiXmlElement* interaction = AppendChild(*m_state, INTERACTION);
    interaction->SetAttribute("mode", USED_BY);
    interaction->SetAttribute("item", usedItemId);
    interaction->SetAttribute("condition", condition);
    interaction->SetAttribute("sequenceref", sequenceId);
}

void cl_ItemAsset::SetCurrentMouseOverText(const std::string& textId, const std::string& heldItemId,
                                           const std::string& condition)
{
    if (!m_state)
        return;
    if (heldItemId.empty())
    {
        // An empty value would be read as missing and logged by GetCurrentMouseOverTextId, so
        // "none" is stored in its place.
        m_state->SetAttribute("mouseoverref", textId.empty() ? "none" : textId);
        return;
    }
    for (TiXmlElement* entry = m_state->FirstChildElement(INTERACT_MOUSE_OVER); entry;
         entry = entry->NextSiblingElement(INTERACT_MOUSE_OVER))
    {
        if (AttributeOrEmpty(*entry, "itemref") != heldItemId)
            continue;
        const char* entryCondition = entry->Attribute("condition");
        // Absence is compared with absence and text with text, in line with the reader. An entry
        // with condition="" fits neither test and is left alone.
        if (condition.empty() && !entryCondition)
        {
            entry->SetAttribute("textref", textId.empty() ? "none" : textId);
            return;
        }
        if (!condition.empty() && entryCondition && condition == entryCondition)
        {
            entry->SetAttribute("textref", textId);
            return;
        }
    }
    TiXmlElement* entry = AppendChild(*m_state, INTERACT_MOUSE_OVER);
    entry->SetAttribute("itemref", heldItemId);
    // Left out for an empty condition, because the reader takes any condition attribute that is
    // present as a state to test for.
    if (!condition.empty())
        entry->SetAttribute("condition", condition);
    entry->SetAttribute("textref", textId);
}

bool cl_ItemAsset::ConditionHolds(const std::string& condition) const
{
    const cl_AssetLogic* logic = GetLogic();
    return logic && logic->IsInState(condition);
}

int cl_ItemAsset::GetInteractionFlags() const
{
    const std::string flags = ReadState("interactionflags");
    const long value = std::strtol(flags.c_str(), nullptr, 10);
    // strtol yields a long, which may be wider than int, so the value is limited before the cast:
    // "5000000000" becomes INT_MAX instead of wrapping. An empty or non-numeric text has already
    // become 0.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

std::string cl_ItemAsset::ReadState(const char* attribute) const
{
    return m_state ? AttributeOrEmpty(*m_state, attribute) : std::string();
}

void cl_ItemAsset::WriteState(const char* attribute, const std::string& value)
{
    // A write to an unbound item is dropped, not kept for a later BindState.
    if (m_state)
        m_state->SetAttribute(attribute, value);
}
