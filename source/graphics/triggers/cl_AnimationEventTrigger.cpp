#include "graphics/triggers/cl_AnimationEventTrigger.h"

#include "common/XmlHelpers.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/characters/cl_PatchItem.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/scene/cl_SceneObject.h"

#include <tinyxml.h>

#include <algorithm>

namespace
{
// Whether a character or a built item still has the puppet: a script may remove an item, and its puppet
// with it, while the trigger listens.
bool IsHeld(const cl_Puppet* puppet)
{
    if (const cl_CharacterManager* characters = cl_CharacterManager::GetInstance())
    {
        const auto& all = characters->GetCharacters();
        if (std::any_of(all.begin(), all.end(),
                        [puppet](const auto& character) { return character.second->GetPuppet() == puppet; }))
            return true;
    }
    const cl_ItemManager* items = cl_ItemManager::GetInstance();
    if (!items)
        return false;
    const auto& built = items->GetItems();
    return std::any_of(built.begin(), built.end(),
                       [puppet](const auto& item)
                       { return item.second->sceneItem && item.second->sceneItem->GetPuppet() == puppet; });
}

// Whether the item manager still has the patch item.
bool IsHeld(const cl_PatchItem* patchItem)
{
    const cl_ItemManager* items = cl_ItemManager::GetInstance();
    if (!items)
        return false;
    const auto& built = items->GetItems();
    return std::any_of(built.begin(), built.end(),
                       [patchItem](const auto& item) { return item.second->patchItem.get() == patchItem; });
}
} // namespace

cl_AnimationEventTrigger::~cl_AnimationEventTrigger()
{
    const bool puppetHeld = m_puppet && IsHeld(m_puppet);
    const bool patchItemHeld = m_patchItem && IsHeld(m_patchItem);
    for (const std::string& event : m_events)
    {
        if (puppetHeld)
            m_puppet->RemoveAnimationEventListener(event, this);
        if (patchItemHeld)
            m_patchItem->RemoveAnimationEventListener(event, this);
    }
}

bool cl_AnimationEventTrigger::LoadFromXml(const TiXmlElement* element)
{
    if (element)
    {
        m_sceneObject = ChildText(*element, "sceneobject");
        m_patchItemName = ChildText(*element, "patchitem");
        for (const TiXmlElement* event = element->FirstChildElement("event"); event;
             event = event->NextSiblingElement("event"))
        {
            m_events.emplace_back(event->GetText() ? event->GetText() : "");
            Listen(m_events.back());
        }
    }
    return cl_ScriptTrigger::LoadFromXml(element);
}

void cl_AnimationEventTrigger::Listen(const std::string& event)
{
    if (m_puppet)
        m_puppet->AddAnimationEventListener(event, this);
    if (m_patchItem)
        m_patchItem->AddAnimationEventListener(event, this);
}

void cl_AnimationEventTrigger::Update(float)
{
    // One that is gone took the registrations with it; a rebuilt one is looked for below.
    if (m_puppet && !IsHeld(m_puppet))
        m_puppet = nullptr;
    if (m_patchItem && !IsHeld(m_patchItem))
        m_patchItem = nullptr;
    if (!m_puppet && !m_sceneObject.empty())
    {
        const cl_SceneObject* object = cl_SceneObject::ResolveByName(m_sceneObject);
        m_puppet = object ? object->GetPuppet() : nullptr;
        for (const std::string& event : m_events)
        {
            if (m_puppet)
                m_puppet->AddAnimationEventListener(event, this);
        }
    }
    if (!m_patchItem && !m_patchItemName.empty())
    {
        const cl_ItemManager* items = cl_ItemManager::GetInstance();
        m_patchItem = items ? items->GetPatchItem(m_patchItemName) : nullptr;
        for (const std::string& event : m_events)
        {
            if (m_patchItem)
                m_patchItem->AddAnimationEventListener(event, this);
        }
    }
}

void cl_AnimationEventTrigger::OnAnimationEvent(const std::string&)
{
    Pulse();
}
