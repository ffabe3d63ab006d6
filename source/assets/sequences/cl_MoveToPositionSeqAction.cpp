/*
 * Walks to a named location and lets the XML say how far the end position and rotation may be off.
 * The constructor boils flags and numbers down to two tolerances, which Start passes to the
 * inherited MoveTo with the name. Without a scene and its asset, the action logs and finishes
 * instead.
 */
#include "assets/sequences/cl_MoveToPositionSeqAction.h"

#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/scene/cl_Scene.h"

#include <tinyxml.h>

cl_MoveToPositionSeqAction::cl_MoveToPositionSeqAction(const TiXmlElement* element)
    : cl_BaseMoveToSeqAction(element)
{
    if (!element)
        return;
    m_locationRef = AttributeOrEmpty(*element, "locationref");
    // The flag only sets the fallback for the number read next: "exactrot" "false" with "rottol"
    // 15 gives 15, without "rottol" 360. The position below works alike with 50.
    if (AttributeOrEmpty(*element, "exactrot") == "false")
        m_rotationTolerance = 360.0f;
    m_rotationTolerance = NumberAttribute(*element, "rottol", m_rotationTolerance);
    if (AttributeOrEmpty(*element, "exactpos") == "false")
        m_positionTolerance = 50.0f;
    m_positionTolerance = NumberAttribute(*element, "postol", m_positionTolerance);
}

void cl_MoveToPositionSeqAction::WriteXml(TiXmlElement& element) const
{
    cl_BaseMoveToSeqAction::WriteXml(element);
    element.SetAttribute("locationref", m_locationRef);
    // The flags themselves are not written, only the tolerances they led to: "exactpos" "false" is
    // saved as "postol" 50.000000 and reads back the same.
    element.SetAttribute("rottol", Format("%f", m_rotationTolerance));
    element.SetAttribute("postol", Format("%f", m_positionTolerance));
}

void cl_MoveToPositionSeqAction::Start()
{
    const cl_Scene* scene = cl_Camera::CurrentScene();
    if (!scene || !scene->GetAsset())
    {
        LogFailure();
        Finish(true);
        return;
    }
    MoveTo(m_locationRef, m_positionTolerance, m_rotationTolerance);
}

void cl_MoveToPositionSeqAction::LogFailure() const
{
    const std::string id = GetId();
    LOG_ERROR("MoveToPositionAction '%s' failed to make the avatar go to '%s'!", id.c_str(),
              m_locationRef.c_str());
}
