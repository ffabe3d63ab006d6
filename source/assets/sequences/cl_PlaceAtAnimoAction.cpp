/*
 * Puts a scene object where one of its animations begins, without any walk. Start resolves the
 * object, lets its puppet set up the object's origin node for the animation, then moves the object
 * to that node and activates it. Everything happens in one call, and the action finishes on
 * success and failure alike.
 */
#include "assets/sequences/cl_PlaceAtAnimoAction.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/scene/cl_SceneObject.h"

#include <tinyxml.h>

cl_PlaceAtAnimoAction::cl_PlaceAtAnimoAction(const TiXmlElement* element) : cl_SeqAction(element)
{
    if (!element)
        return;
    m_charRef = AttributeOrEmpty(*element, "charref");
    m_animation = AttributeOrEmpty(*element, "animationname");
}

void cl_PlaceAtAnimoAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    element.SetAttribute("charref", m_charRef);
    if (!m_animation.empty())
        element.SetAttribute("animationname", m_animation);
}

void cl_PlaceAtAnimoAction::GetReferences(std::vector<ActionReference>& references) const
{
    references.push_back({"charref", ActionReference::SCENE_OBJECT, m_charRef});
}

void cl_PlaceAtAnimoAction::Start()
{
    NotifyStarted();
    cl_SceneObject* object = cl_SceneObject::ResolveByName(m_charRef);
    // An unresolved object and an object without an origin node both give null here and share the
    // error below.
    Ogre::SceneNode* origin = object ? object->GetOriginNode() : nullptr;
    if (origin)
    {
        // Without a puppet there is no clip to start from: the object goes to its origin node as it is.
        if (cl_ControlledPuppet* puppet = object->GetPuppet())
            puppet->ApplyAnimOriginToSceneNode(origin, m_animation);
        // Must follow the puppet's step, so that the object goes to the origin node as set for
        // this animation. The activation comes last, when the place is right.
        object->SetLocation(origin);
        object->SetActive(true);
    }
    else
    {
        const std::string id = GetId();
        LOG_ERROR("PlaceAtAnimoAction '%s' failed to place '%s' at '%s'!", id.c_str(), m_charRef.c_str(),
                  m_animation.c_str());
    }
    Finish(true);
}
