/*
 * Sends its own sequence to a marker and finishes in the same call.
 */
#include "assets/sequences/cl_GoToSeqAction.h"

#include "assets/sequences/cl_SequenceAsset.h"
#include "common/XmlHelpers.h"

#include <tinyxml.h>

cl_GoToSeqAction::cl_GoToSeqAction(const TiXmlElement* element)
    : cl_SeqAction(element),
      m_targetMarker(element ? AttributeOrEmpty(*element, "targetmarker") : std::string())
{
}

std::string cl_GoToSeqAction::GetTypeName() const
{
    return "GoToAction";
}

void cl_GoToSeqAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    element.SetAttribute("targetmarker", m_targetMarker);
}

void cl_GoToSeqAction::Start()
{
    NotifyStarted();
    // The jump is made before this action finishes. Without a sequence it is left out, and the
    // action still ends with success.
    if (cl_SequenceAsset* sequence = GetSequence())
        sequence->GoToMarker(m_targetMarker);
    Finish(true);
}
