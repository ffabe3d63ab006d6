/*
 * Carries the contents of one XML element over to a character that is built already. Load goes
 * through the element's parts in a fixed order and hands them to the character or to the class
 * that reads them, with the controls first and the focus last. Extend sends a further element down
 * the same path, so Load must also cope with a character who is set up and perhaps standing in a
 * scene. With a borrowed puppet, the controls read here land on the body both characters share.
 */
#include "graphics/characters/cl_CharacterLoader.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/controls/cl_AutoActionControl.h"
#include "graphics/controls/cl_AutoAnimationControl.h"
#include "graphics/controls/cl_BlobShadow.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_FaceControl.h"
#include "graphics/controls/cl_FocusTargetControl.h"
#include "graphics/controls/cl_IdleAnimationControl.h"
#include "graphics/controls/cl_MovementControl.h"
#include "graphics/controls/cl_PuppetControlFactory.h"
#include "graphics/controls/cl_SpecialAnimationControl.h"
#include "graphics/controls/cl_StepSound.h"
#include "graphics/controls/cl_TurnControl.h"
#include "graphics/triggers/cl_EventTrigger.h"

#include <tinyxml.h>

#include <memory>

namespace
{
// Makes control the character's control of its kind (a borrower's found control of the lender's puppet
// too, so that it drives the body it walks with).
void KeepControl(cl_PuppetControl* control, cl_Character& character)
{
    // The first matching kind wins and the rest are not tried. A control of some other kind stays
    // registered with the puppet but fills no slot of the character.
    if (auto* idle = dynamic_cast<cl_IdleAnimationControl*>(control))
        character.SetIdleControl(idle);
    else if (auto* movement = dynamic_cast<cl_MovementControl*>(control))
        character.SetMovementControl(movement);
    else if (auto* turn = dynamic_cast<cl_TurnControl*>(control))
        character.SetTurnControl(turn);
    else if (auto* focus = dynamic_cast<cl_FocusTargetControl*>(control))
        character.SetFocusControl(focus);
    else if (auto* face = dynamic_cast<cl_FaceControl*>(control))
        character.SetFaceControl(face);
    else if (auto* autoAction = dynamic_cast<cl_AutoActionControl*>(control))
        character.SetAutoActionControl(autoAction);
    else if (auto* autoAnimation = dynamic_cast<cl_AutoAnimationControl*>(control))
        character.SetAutoAnimationControl(autoAnimation);
    else if (auto* special = dynamic_cast<cl_SpecialAnimationControl*>(control))
        character.SetSpecialControl(special);
}

void LoadControls(const TiXmlElement& controls, cl_Character& character)
{
    cl_ControlledPuppet& puppet = *character.GetPuppet();
    for (const TiXmlElement* child = controls.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string name = AttributeOrEmpty(*child, "name");
        // Looking up the name before asking the factory lets a second element change a control in
        // place. With a borrowed puppet the lookup also finds the controls that the lender's
        // element registered.
        cl_PuppetControl* control = puppet.GetControl(name);
        if (!control)
            control = cl_PuppetControlFactory::Add(child->ValueStr(), name, puppet, &character, &character);
        if (!control)
        {
            LOG_ERROR("A control type was unknown and couldn't be added!");
            LOG_WARNING("The control '%s' of '%s' has the unknown type '%s'.", name.c_str(),
                        character.GetName().c_str(), child->Value());
            continue;
        }
        // Found and new controls both pass through here, so with two turn controls "a" and "b" in
        // one element the character is handed both, "b" last.
        KeepControl(control, character);
        control->FromXml(child);
    }
}

// "focustarget" first, else the puppet's own "focustarget" > "bone", else the lender's focus.
void LoadFocus(const TiXmlElement& element, cl_Character& character)
{
    if (const TiXmlElement* target = element.FirstChildElement("focustarget");
        target && !AttributeOrEmpty(*target, "bone").empty())
    {
        character.SetFocus(AttributeOrEmpty(*target, "bone"), AttributeOrEmpty(*target, "slave"));
        return;
    }
    const TiXmlElement* puppet = element.FirstChildElement("puppet");
    if (!puppet)
        return;
    // A "focustarget" in the puppet ends the search even when it holds no "bone": the focus then
    // stays as it was and the lender is not asked.
    if (const TiXmlElement* target = puppet->FirstChildElement("focustarget"))
    {
        if (target->FirstChildElement("bone"))
            character.SetFocus(ChildText(*target, "bone"), "");
        return;
    }
    // GetCharacter looks the lender up without building him, so he must exist by now;
    // LoadCharacter sees to that before it calls Load. Without a lender the focus is left alone.
    const std::string lenderId = AttributeOrEmpty(*puppet, "external");
    const cl_CharacterManager* characters = cl_CharacterManager::GetInstance();
    if (const cl_Character* lender =
            characters && !lenderId.empty() ? characters->GetCharacter(lenderId) : nullptr)
        character.SetFocus(lender->GetFocusBone(), lender->GetFocusSlave());
}
} // namespace

bool cl_CharacterLoader::Load(const TiXmlElement* element, cl_Character* character)
{
    if (!element || !character)
        return false;
    const TiXmlElement* controls = element->FirstChildElement("controls");
    if (character->GetPuppet() && controls)
        LoadControls(*controls, *character);
    if (const TiXmlElement* height = element->FirstChildElement("height"))
    {
        float value = 0.0f;
        ReadNumber(height->GetText() ? height->GetText() : "", value);
        character->SetHeight(value);
    }
    if (const TiXmlElement* distances = element->FirstChildElement("minwalkdist"))
    {
        // The current value is the default, so a further element that gives "position" alone
        // leaves the other distance as it was.
        character->SetMinWalkDistanceToTarget(
            NumberAttribute(*distances, "morphtarget", character->GetMinWalkDistanceToTarget()));
        character->SetMinWalkDistanceToPosition(
            NumberAttribute(*distances, "position", character->GetMinWalkDistanceToPosition()));
    }
    if (const TiXmlElement* steps = element->FirstChildElement("stepsound"))
        character->SetStepSound(cl_StepSound::Load(*steps, *character));
    if (const TiXmlElement* shadow = element->FirstChildElement("blobshadow"))
        character->SetBlobShadow(cl_BlobShadow::Load(*shadow, *character));
    // The test matters when Extend reads a file for a character who is already active: setting him
    // inactive regardless would switch him off.
    if (character->GetActivity() == cl_Character::ACTIVITY_NEVER_ACTIVE)
        character->SetActivity(cl_Character::ACTIVITY_INACTIVE);
    if (const TiXmlElement* states = element->FirstChildElement("visualstates"))
        cl_VisualStateHolder::LoadVisualStatesFromXml(states, *character);
    if (const TiXmlElement* trigger = element->FirstChildElement("trigger"))
        character->GetEventTrigger().LoadFromXml(trigger);
    LoadFocus(*element, *character);
    return true;
}

void cl_CharacterLoader::Extend(cl_Character* character, const TiXmlElement* element)
{
    if (!character || !element)
    {
        LOG_ERROR("Extending Character failed!");
        return;
    }
    // For a borrower this is the lender's puppet, so the element changes the body of both.
    if (const TiXmlElement* puppet = element->FirstChildElement("puppet"); puppet && character->GetPuppet())
        character->GetPuppet()->FromXml(puppet);
    Load(element, character);
    // Submeshes and visual states read just above may not have existed when the state was last
    // applied, so the same state is set once more to reach them.
    character->SetVisualState(character->GetCurrentVisualState());
}
