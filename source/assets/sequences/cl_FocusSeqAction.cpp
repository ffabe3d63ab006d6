/*
 * Gives a character something to look at and waits for the character to report back through
 * OnDone. Start resolves the target, hands itself over as the listener and returns; it finishes by
 * itself only when character or target cannot be resolved. The character thus holds a pointer to
 * this action that can outlast the run, which is why the destructor releases it and OnDone checks
 * the state before finishing.
 */
#include "assets/sequences/cl_FocusSeqAction.h"

#include "assets/sequences/SceneNodeLookup.h"
#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>
#include <tinyxml.h>

cl_FocusSeqAction::cl_FocusSeqAction(const TiXmlElement* element) : cl_NonInstantSeqAction(element)
{
    // Comes before the null check, so that an action built without an element has it as well.
    SetKeepsInterruptible(true);
    if (!element)
        return;
    m_charRef = AttributeOrEmpty(*element, "charref");
    m_targetRef = AttributeOrEmpty(*element, "targetref");
    m_turn = IsTrueAttribute(*element, "turn");
    m_turnTolerance = NumberAttribute(*element, "turntolerance", 0.0f);
    m_sweepAngle = NumberAttribute(*element, "sweepangle", 0.0f);
}

cl_FocusSeqAction::~cl_FocusSeqAction()
{
    // Looks for the character that was really given the focus, not for "charref". The manager may
    // already be gone, and then there is nothing to release.
    const cl_CharacterManager* characters = cl_CharacterManager::GetInstance();
    if (cl_Character* character = characters ? characters->GetCharacter(m_focused) : nullptr)
        character->ReleaseFocusAction(this);
}

void cl_FocusSeqAction::WriteXml(TiXmlElement& element) const
{
    cl_NonInstantSeqAction::WriteXml(element);
    element.SetAttribute("charref", m_charRef);
    element.SetAttribute("targetref", m_targetRef);
    element.SetAttribute("turn", m_turn ? "true" : "false");
    element.SetAttribute("turntolerance", Format("%f", m_turnTolerance));
    element.SetAttribute("sweepangle", Format("%f", m_sweepAngle));
}

void cl_FocusSeqAction::GetReferences(std::vector<ActionReference>& references) const
{
    // Only the character is reported; "targetref" gets no entry.
    AddCharacterReference(references, "charref", m_charRef);
}

void cl_FocusSeqAction::Start()
{
    NotifyStarted();
    if (cl_Character* character = FindCharacter(m_charRef))
    {
        // Kept before any focus is requested, so that the destructor can find the character
        // whichever branch below is taken.
        m_focused = character->GetName();
        Ogre::Vector3 point;
        // The order decides between equal names: the word "camera" wins over a scene object, and
        // an object over a location or node. Without a camera the world's origin is the target.
        if (m_targetRef == "camera")
        {
            const cl_Camera* camera = cl_Camera::GetInstance();
            const Ogre::Camera* ogreCamera = camera ? camera->GetOgreCamera() : nullptr;
            point = ogreCamera ? ogreCamera->getDerivedPosition() : Ogre::Vector3::ZERO;
            character->FocusOnPoint(point, m_turn, m_turnTolerance, m_sweepAngle, this);
            return;
        }
        if (cl_SceneObject* object = cl_SceneObject::ResolveByName(m_targetRef))
        {
            // The object itself is passed on, whereas the other branches give only a position
            // taken now.
            character->Focus(object, m_turn, m_turnTolerance, m_sweepAngle, this);
            return;
        }
        if (FindTargetPoint(point))
        {
            character->FocusOnPoint(point, m_turn, m_turnTolerance, m_sweepAngle, this);
            return;
        }
    }
    // Reached for an unknown character as well as for an unresolved target. Finishing with success
    // lets the sequence carry on instead of waiting for a report that would never come.
    const std::string id = GetId();
    LOG_ERROR("FocusAction '%s' failed to make '%s' focus '%s'!", id.c_str(), m_charRef.c_str(),
              m_targetRef.c_str());
    Finish(true);
}

bool cl_FocusSeqAction::FindTargetPoint(Ogre::Vector3& point) const
{
    const Ogre::SceneNode* node = FindSceneLocationNode(m_targetRef);
    if (!node)
        node = FindSceneNode(m_targetRef);
    if (!node)
        return false;
    // The position in the world, parents included: a node at (1, 0, 0) under an unrotated,
    // unscaled parent at (5, 0, 0) gives (6, 0, 0).
    point = node->_getDerivedPosition();
    return true;
}

void cl_FocusSeqAction::OnDone(int)
{
    // Not activated in this run: an abort leaves a focus not yet reached with the character, which tells
    // this action of its end.
    if (IsDone() || !IsActivated())
        return;
    Finish(true);
}

void cl_FocusSeqAction::Stop(bool aborted)
{
    cl_NonInstantSeqAction::Stop(aborted);
    // A normal stop returns here, and so does an abort before the focus was reported done.
    if (!aborted || !IsDone())
        return;
    if (cl_Character* character = FindCharacter(m_charRef))
        character->StopFocus();
}
