/*
 * Turns animation events of a puppet or a patch item into trigger pulses. Loading stores the names
 * to look for and the event keys; Update later resolves the names to pointers and registers the
 * trigger for the keys. The pointers are not owned: when a puppet or item reports its destruction,
 * its pointer goes back to null and the next Update starts searching again.
 */
#include "graphics/triggers/cl_AnimationEventTrigger.h"

#include "common/XmlHelpers.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/characters/cl_PatchItem.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/scene/cl_SceneObject.h"

#include <tinyxml.h>

cl_AnimationEventTrigger::~cl_AnimationEventTrigger()
{
    for (const std::string& event : m_events)
    {
        if (m_puppet)
            m_puppet->RemoveAnimationEventListener(event, this);
        if (m_patchItem)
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
            // A freshly built trigger has neither pointer yet, so nothing is registered here and
            // the first Update that finds the object registers the stored events.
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
    // The null check makes the search stop once the puppet is found, so the events are registered
    // once per puppet and not once per frame.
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

void cl_AnimationEventTrigger::OnPuppetDestroyed(cl_Puppet* puppet)
{
    // The comparison keeps the pointer when some other puppet is reported.
    if (puppet == m_puppet)
        m_puppet = nullptr;
}

void cl_AnimationEventTrigger::OnPatchItemDestroyed(cl_PatchItem* patchItem)
{
    if (patchItem == m_patchItem)
        m_patchItem = nullptr;
}
