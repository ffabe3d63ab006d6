/*
 * Finds a character's place in the current scene's asset and starts a walk there. Start does the
 * lookup, hands the recorded location to the inherited Examine and returns without finishing. If
 * the lookup fails, it logs and finishes at once. The reference read from the XML serves the
 * lookup, the log and the saved data alike.
 */
#include "assets/sequences/cl_MoveToCharacterSeqAction.h"

#include "assets/cl_SceneAsset.h"
#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/scene/cl_Scene.h"

#include <tinyxml.h>

namespace
{
const float DEFAULT_EXAMINE_DISTANCE = 280.0f;
} // namespace

cl_MoveToCharacterSeqAction::cl_MoveToCharacterSeqAction(const TiXmlElement* element)
    : cl_BaseMoveToSeqAction(element)
{
    if (element)
        m_characterRef = AttributeOrEmpty(*element, "characterref");
}

void cl_MoveToCharacterSeqAction::WriteXml(TiXmlElement& element) const
{
    cl_BaseMoveToSeqAction::WriteXml(element);
    element.SetAttribute("characterref", m_characterRef);
}

void cl_MoveToCharacterSeqAction::GetReferences(std::vector<ActionReference>& references) const
{
    cl_BaseMoveToSeqAction::GetReferences(references);
    AddCharacterReference(references, "characterref", m_characterRef);
}

void cl_MoveToCharacterSeqAction::Start()
{
    const cl_Scene* scene = cl_Camera::CurrentScene();
    const cl_SceneAsset* asset = scene ? scene->GetAsset() : nullptr;
    // The character is looked up only when the scene has an asset, so a target that is not null
    // also proves that the asset can be used below.
    const cl_Character* target = asset ? FindCharacter(m_characterRef) : nullptr;
    if (!target)
    {
        LogFailure();
        Finish(true);
        return;
    }
    // An examine distance of zero or less counts as not set: 0 gives 280, while 150 is taken as it
    // is.
    const float distance =
        target->GetExamineDistance() > 0.0f ? target->GetExamineDistance() : DEFAULT_EXAMINE_DISTANCE;
    Examine(asset->FindObjectLocation(m_characterRef), m_characterRef, distance);
}

void cl_MoveToCharacterSeqAction::LogFailure() const
{
    const std::string id = GetId();
    LOG_ERROR("MoveToCharacterAction '%s' failed to make the avatar go to '%s'!", id.c_str(),
              m_characterRef.c_str());
}
