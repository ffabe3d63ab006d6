/*
 * Runs a curtain fade as a sequence step that ends when the curtain reports back. Start registers
 * the action as a listener and begins the fade; the matching report goes through Reached, which
 * deregisters and finishes. Stop, Reset, Skip and the destructor deregister too, and m_listening
 * makes that harmless to repeat. The curtain is looked up afresh each time and never stored, so it
 * may be missing at any of these points.
 */
#include "assets/sequences/cl_CurtainFadeAction.h"

#include "common/StringHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/scene/cl_SceneManager.h"

#include <tinyxml.h>

namespace
{
cl_Curtain* Curtain()
{
    cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    return scenes ? scenes->GetCurtain() : nullptr;
}
} // namespace

cl_CurtainFadeAction::cl_CurtainFadeAction(const TiXmlElement* element, bool toBlack)
    : cl_SeqAction(element), m_toBlack(toBlack)
{
    if (element)
        m_duration = NumberAttribute(*element, "duration", m_duration);
}

cl_CurtainFadeAction::~cl_CurtainFadeAction()
{
    StopListening();
}

void cl_CurtainFadeAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    element.SetAttribute("duration", Format("%f", m_duration));
}

void cl_CurtainFadeAction::Start()
{
    NotifyStarted();
    cl_Curtain* curtain = Curtain();
    if (!curtain)
    {
        Finish(true);
        return;
    }
    // Registered before the fade begins, so that a report made during the fade call itself is
    // still heard.
    curtain->AddListener(this);
    m_listening = true;
    if (m_toBlack)
        curtain->FadeToBlack(m_duration);
    else
        curtain->FadeFromBlack(m_duration);
}

void cl_CurtainFadeAction::NotifyFadedToBlack()
{
    // A listener hears of both end states; a fade to black goes on waiting when the curtain
    // reports that it has faded in.
    if (m_toBlack)
        Reached();
}

void cl_CurtainFadeAction::NotifyFadedIn()
{
    if (!m_toBlack)
        Reached();
}

void cl_CurtainFadeAction::Stop(bool aborted)
{
    cl_SeqAction::Stop(aborted);
    StopListening();
}

void cl_CurtainFadeAction::Reset()
{
    cl_SeqAction::Reset();
    StopListening();
}

void cl_CurtainFadeAction::Reached()
{
    // Deregisters first, so that a fade set off by finishing cannot report to this action again.
    // The curtain has to bear a listener leaving during its report.
    StopListening();
    Finish(true);
}

void cl_CurtainFadeAction::StopListening()
{
    cl_Curtain* curtain = Curtain();
    if (curtain && m_listening)
        curtain->RemoveListener(this);
    m_listening = false;
}

void cl_CurtainFadeAction::Skip()
{
    // Must come before the instant fade: its report would otherwise reach this action and finish
    // it through Reached, ahead of the ending chosen below.
    StopListening();
    // Reported as at the end of a fade: a scene change that this fade replaced or cut short waits for it.
    if (cl_Curtain* curtain = Curtain())
    {
        if (m_toBlack)
            curtain->FadeToBlack(0.0f);
        else
            curtain->FadeFromBlack(0.0f);
    }
    if (m_toBlack)
        FinishAborted();
    else
        Finish(true);
}
