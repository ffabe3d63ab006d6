/*
 * Asks the game's video player for a movie and then waits by polling it. Start only places the
 * request and registers no callback, so the end is noticed in Update, which looks at the player's
 * state on each call.
 */
#include "assets/sequences/cl_PlayMovieAction.h"

#include "common/XmlHelpers.h"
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
    if (const cl_GameComponents* hub = cl_GameComponents::GetInstance())
        hub->GetVideoPlayer().PlayWhenTimeFlows(m_movieRef);
}

void cl_PlayMovieAction::Update(float)
{
    const cl_GameComponents* hub = cl_GameComponents::GetInstance();
    const cl_VideoPlayer* video = hub ? &hub->GetVideoPlayer() : nullptr;
    // A waiting clip counts as present, so the action lasts until it has played. Without a video
    // player the first update ends the action.
    if (!IsDone() && (!video || !(video->IsPlaying() || video->IsWaiting())))
        Finish(true);
}
