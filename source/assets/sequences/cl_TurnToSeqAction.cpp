/*
 * Makes a character turn toward a target and waits for the outcome. Start resolves the character,
 * then the target, and hands a position to the character together with this action, whose OnDone
 * finishes it. A character or target that cannot be found ends in Fail instead, which logs and
 * finishes at once, so that the sequence does not hang on a wrong name.
 */
#include "assets/sequences/cl_TurnToSeqAction.h"

#include "assets/sequences/SceneNodeLookup.h"
#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/characters/cl_Character.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>
#include <tinyxml.h>

cl_TurnToSeqAction::cl_TurnToSeqAction(const TiXmlElement* element) : cl_NonInstantSeqAction(element)
{
    if (!element)
        return;
    m_charRef = AttributeOrEmpty(*element, "charref");
    m_targetRef = AttributeOrEmpty(*element, "targetref");
    m_turnTolerance = NumberAttribute(*element, "turntolerance", 0.0f);
}

void cl_TurnToSeqAction::WriteXml(TiXmlElement& element) const
{
    cl_NonInstantSeqAction::WriteXml(element);
    element.SetAttribute("charref", m_charRef);
    element.SetAttribute("targetref", m_targetRef);
    element.SetAttribute("turntolerance", Format("%f", m_turnTolerance));
}

void cl_TurnToSeqAction::GetReferences(std::vector<ActionReference>& references) const
{
    AddCharacterReference(references, "charref", m_charRef);
}

void cl_TurnToSeqAction::Start()
{
    cl_Character* character = FindCharacter(m_charRef);
    if (!character)
    {
        Fail("the character couldn't be resolved");
        return;
    }
    if (m_targetRef == "camera")
    {
        const cl_Camera* camera = cl_Camera::GetInstance();
        const Ogre::Camera* ogreCamera = camera ? camera->GetOgreCamera() : nullptr;
        // Without a camera the zero vector is handed on; this case does not count as a failure.
        character->TurnToDirection(ogreCamera ? ogreCamera->getDerivedPosition() : Ogre::Vector3::ZERO,
                                   m_turnTolerance, this);
        return;
    }
    // A scene object goes before a scene node of the same name. The node lookup is tried only when
    // there is no such object or the object has no node.
    cl_SceneObject* object = cl_SceneObject::ResolveByName(m_targetRef);
    Ogre::SceneNode* node = object ? object->GetSceneNode() : nullptr;
    // Done before the position is read below, so that whatever it changes on the node counts for
    // the turn.
    if (node)
        object->ApplySlaveTagPoints();
    else
        node = FindSceneNode(m_targetRef);
    if (!node)
    {
        Fail("the target couldn't be resolved");
        return;
    }
    // The derived position is the one in the world, with all parent nodes applied. It is taken
    // once: this action does not pass it on again if the target moves during the turn.
    character->TurnToDirection(node->_getDerivedPosition(), m_turnTolerance, this);
}

void cl_TurnToSeqAction::Fail(const char* reason)
{
    const std::string id = GetId();
    LOG_ERROR("TurnToAction '%s' failed to make '%s' turn towards '%s' because %s!", id.c_str(),
              m_charRef.c_str(), m_targetRef.c_str(), reason);
    // Start has not reported the start on either path that leads here, so it is made up for before
    // the finish. The finish counts as a success, as in OnDone.
    NotifyStarted();
    Finish(true);
}

void cl_TurnToSeqAction::OnDone(int result)
{
    if (result == RESULT_FAILED)
    {
        const std::string id = GetId();
        LOG_ERROR("TurnToAction '%s' failed because '%s' could not turn towards '%s'!", id.c_str(),
                  m_charRef.c_str(), m_targetRef.c_str());
    }
    Finish(true);
}

void cl_TurnToSeqAction::Stop(bool)
{
    StopCharacterAction(m_charRef);
}
