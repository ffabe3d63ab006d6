/*
 * Walks to an item that the item manager holds as an object. Start asks for that object and passes
 * it to the inherited ExamineItem; if it cannot be had, the action logs and finishes at once.
 */
#include "assets/sequences/cl_MoveToSeqAction.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneObject.h"

#include <tinyxml.h>

cl_MoveToSeqAction::cl_MoveToSeqAction(const TiXmlElement* element) : cl_BaseMoveToSeqAction(element)
{
    if (element)
        m_itemRef = AttributeOrEmpty(*element, "itemref");
}

void cl_MoveToSeqAction::WriteXml(TiXmlElement& element) const
{
    cl_BaseMoveToSeqAction::WriteXml(element);
    element.SetAttribute("itemref", m_itemRef);
}

void cl_MoveToSeqAction::GetReferences(std::vector<ActionReference>& references) const
{
    cl_BaseMoveToSeqAction::GetReferences(references);
    // Added after the base's own references, and also when the attribute was missing and the name
    // is empty.
    references.push_back({"itemref", ActionReference::SCENE_ITEM, m_itemRef});
}

void cl_MoveToSeqAction::Start()
{
    const cl_Scene* scene = cl_Camera::CurrentScene();
    cl_ItemManager* items = cl_ItemManager::GetInstance();
    // A missing scene, scene asset, item manager or item object all end in the same null, so one
    // branch below handles the four failures.
    cl_SceneObject* item = scene && scene->GetAsset() && items ? items->GetItemObject(m_itemRef) : nullptr;
    if (!item)
    {
        LogFailure();
        Finish(true);
        return;
    }
    ExamineItem(*item, m_itemRef);
}

void cl_MoveToSeqAction::LogFailure() const
{
    const std::string id = GetId();
    LOG_ERROR("MoveToAction '%s' failed to make the avatar go to '%s'!", id.c_str(), m_itemRef.c_str());
}
