#include "assets/sequences/cl_PlayMovieAction.h"

#include "common/XmlHelpers.h"
#include "common/cl_GameTime.h"
#include "gamecomponents/cl_GameComponents.h"
#include "gamecomponents/cl_VideoPlayer.h"

#include <tinyxml.h>

cl_PlayMovieAction::cl_PlayMovieAction(const TiXmlElement* element) : cl_SeqAction(element)
{
    if (element)
        m_movieRef = AttributeOrEmpty(*element, "movieref");
}

void cl_PlayMovieAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    element.SetAttribute("movieref", m_movieRef);
}

void cl_PlayMovieAction::GetReferences(std::vector<ActionReference>& references) const
{
    references.push_back({"movieref", ActionReference::MOVIE, m_movieRef});
}

void cl_PlayMovieAction::Start()
{
    NotifyStarted();
    m_waiting = true;
    PlayWhenTimeFlows();
}

void cl_PlayMovieAction::PlayWhenTimeFlows()
{
    cl_GameTime* time = cl_GameTime::GetInstance();
    if (time && !(time->GetTimeGroupOrDefault(cl_VideoPlayer::TIME_GROUP).timeFlow > 0.0f))
        return;
    m_waiting = false;
    if (const cl_GameComponents* hub = cl_GameComponents::GetInstance())
        hub->GetVideoPlayer().Play(m_movieRef);
}

void cl_PlayMovieAction::Update(float)
{
    if (m_waiting)
    {
        PlayWhenTimeFlows();
        return;
    }
    const cl_GameComponents* hub = cl_GameComponents::GetInstance();
    if (!IsDone() && (!hub || !hub->GetVideoPlayer().IsPlaying()))
        Finish(true);
}
