/*
 * Lets a sequence trigger an interaction on an item as an event sent through the pool manager.
 * Start looks the item up by id, sends the event and finishes in the same call, so the sequence
 * does not wait for the item's reaction.
 */
#include "assets/sequences/cl_InteractSeqAction.h"

#include "assets/cl_ItemPool.h"
#include "assets/cl_PoolManager.h"
#include "common/XmlHelpers.h"

#include <tinyxml.h>

cl_InteractSeqAction::cl_InteractSeqAction(const TiXmlElement* element) : cl_SeqAction(element)
{
    if (!element)
        return;
    m_itemRef = AttributeOrEmpty(*element, "itemref");
    m_handItemRef = AttributeOrEmpty(*element, "handitemref");
    m_interactionMode = AttributeOrEmpty(*element, "interactionmode");
}

std::string cl_InteractSeqAction::GetTypeName() const
{
    return "InteractAction";
}

void cl_InteractSeqAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    element.SetAttribute("itemref", m_itemRef);
    element.SetAttribute("handitemref", m_handItemRef);
    element.SetAttribute("interactionmode", m_interactionMode);
}

void cl_InteractSeqAction::GetReferences(std::vector<ActionReference>& references) const
{
    references.push_back({"itemref", ActionReference::ITEM, m_itemRef});
    // Pushed even when the id is empty, so whoever reads the references has to expect empty ones.
    references.push_back({"handitemref", ActionReference::ITEM_OR_CHARACTER, m_handItemRef});
}

void cl_InteractSeqAction::Start()
{
    NotifyStarted();
    cl_PoolManager* pools = cl_PoolManager::GetInstance();
    // A missing pool manager and an unknown item both skip the block; inside it the manager is
    // known to exist, since the item came from it.
    if (cl_Asset* item = pools ? pools->GetItemPool()->FindAsset(m_itemRef) : nullptr)
    {
        cl_Argument handItem;
        if (!m_handItemRef.empty())
            handItem.SetString(m_handItemRef);
        pools->SendToAsset(item, m_interactionMode, handItem, 0.0f);
    }
    Finish(true);
}
