/*
 * Sends a character walking and finishes the action when the walk is over. The examine and move
 * methods find a node, let Walker check it together with the character, then hand this action to
 * the character so that the result can come back through OnDone. When Walker finds something
 * missing, it finishes the action itself and no walk begins.
 */
#include "assets/sequences/cl_BaseMoveToSeqAction.h"

#include "assets/sequences/SceneNodeLookup.h"
#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_SceneItem.h"
#include "graphics/scene/cl_Scene.h"

#include <tinyxml.h>

cl_BaseMoveToSeqAction::cl_BaseMoveToSeqAction(const TiXmlElement* element) : cl_NonInstantSeqAction(element)
{
    SetKeepsInterruptible(true);
    if (element)
        m_movingCharacter = AttributeOrEmpty(*element, "movingcharacter");
}

void cl_BaseMoveToSeqAction::WriteXml(TiXmlElement& element) const
{
    cl_NonInstantSeqAction::WriteXml(element);
    // The current character is left out, because a missing attribute reads back as an empty name,
    // which means the same character.
    if (!m_movingCharacter.empty() && m_movingCharacter != "avatar")
        element.SetAttribute("movingcharacter", m_movingCharacter);
}

void cl_BaseMoveToSeqAction::GetReferences(std::vector<ActionReference>& references) const
{
    AddCharacterReference(references, "movingcharacter", m_movingCharacter);
}

void cl_BaseMoveToSeqAction::OnDone(int result)
{
    // A result that comes in after the action is done is dropped, so Finish isn't called a second
    // time.
    if (IsDone())
        return;
    if (result == RESULT_FAILED)
        LogFailure();
    // A failed walk is logged but finishes with true like one that arrived.
    Finish(true);
}

void cl_BaseMoveToSeqAction::Stop(bool)
{
    StopCharacterAction(m_movingCharacter);
}

Ogre::SceneNode* cl_BaseMoveToSeqAction::FindTargetNode(const std::string& name) const
{
    if (name != "op")
        return FindSceneNode(name);
    const cl_Scene* scene = cl_Camera::CurrentScene();
    const cl_Character* character = FindCharacter(m_movingCharacter);
    // The name may be empty or "avatar", so the scene is asked with the found character's own
    // name; the raw name is used only when no character is found.
    return scene ? scene->ResolvePosition(character ? character->GetName() : m_movingCharacter) : nullptr;
}

cl_Character* cl_BaseMoveToSeqAction::Walker(const Ogre::SceneNode* node, const std::string& location)
{
    cl_Character* character = FindCharacter(m_movingCharacter);
    if (!character)
        LOG_ERROR("BaseMoveToAction couldn't retrieve the character!");
    if (!node)
        LOG_ERROR("BaseMoveToAction couldn't find the target '%s'!", location.c_str());
    // Both checks run before giving up, so one attempt logs everything that is missing. A null
    // return means the action has already finished, and the caller must not start anything.
    if (character && node)
        return character;
    Finish(true);
    return nullptr;
}

void cl_BaseMoveToSeqAction::Examine(Ogre::SceneNode* node, const std::string& target, float distance)
{
    if (cl_Character* character = Walker(node, target))
        character->MoveTo(node, target, distance, this);
}

void cl_BaseMoveToSeqAction::Examine(const std::string& location, const std::string& target, float distance)
{
    Ogre::SceneNode* node = FindTargetNode(location);
    // location names the node to walk to, target what is examined there; the two may differ.
    if (cl_Character* character = Walker(node, location))
        character->MoveTo(node, target, distance, this);
}

void cl_BaseMoveToSeqAction::ExamineItem(cl_SceneObject& item, const std::string& target)
{
    item.ApplySlaveTagPoints();
    // Only scene items carry an examine distance; for the others the walker's own holds.
    const auto* sceneItem = dynamic_cast<const cl_SceneItem*>(&item);
    Examine(item.GetSceneNode(), target,
            sceneItem ? static_cast<float>(sceneItem->GetExamineDistance()) : -1.0f);
}

void cl_BaseMoveToSeqAction::MoveTo(const std::string& location, float positionTolerance,
                                    float rotationTolerance)
{
    Ogre::SceneNode* node = FindTargetNode(location);
    // Uses the character's TurnTo, which takes both tolerances, where the examine walks use its
    // MoveTo with a distance.
    if (cl_Character* character = Walker(node, location))
        character->TurnTo(node, positionTolerance, rotationTolerance, this);
}
