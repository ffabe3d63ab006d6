/*
 * Turns loading notifications into a progress value and a caption. Each "started" call for a group
 * or data load sets m_step, and the "ended" calls that follow add it through Advance, so SetShares
 * must come before them. Both Advance and ChangeCaption inform the subclass before Render, which
 * may skip the frame.
 */
#include "gui/cl_LoadingScreen.h"

#include "common/LogCall.h"

#include <OgreRenderWindow.h>
#include <OgreResource.h>

#include <algorithm>

void cl_LoadingScreen::SetShares(float dataShare, int scriptGroups, int loadGroups, int dataLoads)
{
    m_dataShare = dataShare;
    m_scriptGroups = scriptGroups;
    m_loadGroups = loadGroups;
    m_dataLoads = dataLoads;
}

namespace
{
// The share divided among count steps of each of groups groups; no groups take no step (and divide by
// nothing).
double Step(double share, size_t count, int groups)
{
    // The extra step is for the end of the group, which advances too. A share of 0.42 over 2
    // groups with 20 scripts steps by 0.42 / 21 / 2 = 0.01, so each group adds 0.21.
    return groups > 0 ? share / static_cast<double>(count + 1) / groups : 0.0;
}
} // namespace

void cl_LoadingScreen::resourceGroupScriptingStarted(const Ogre::String&, size_t scriptCount)
{
    m_step = Step((1.0 - m_dataShare) * SCRIPT_SHARE, scriptCount, m_scriptGroups);
    ChangeCaption("Parsing scripts...");
}

void cl_LoadingScreen::scriptParseStarted(const Ogre::String& scriptName, bool&)
{
    ChangeCaption(scriptName);
}

void cl_LoadingScreen::scriptParseEnded(const Ogre::String&, bool)
{
    // Skipped scripts count as well, since they were part of scriptCount.
    Advance();
}

void cl_LoadingScreen::resourceGroupScriptingEnded(const Ogre::String&)
{
    Advance();
}

void cl_LoadingScreen::resourceGroupLoadStarted(const Ogre::String&, size_t resourceCount)
{
    m_step = Step((1.0 - m_dataShare) * (1.0 - SCRIPT_SHARE), resourceCount, m_loadGroups);
    ChangeCaption("Loading resources...");
}

void cl_LoadingScreen::resourceLoadStarted(const Ogre::ResourcePtr& resource)
{
    ChangeCaption(resource ? resource->getName() : std::string());
}

void cl_LoadingScreen::resourceLoadEnded()
{
    Advance();
}

void cl_LoadingScreen::worldGeometryStageStarted(const Ogre::String& description)
{
    ChangeCaption(description);
}

void cl_LoadingScreen::worldGeometryStageEnded()
{
    Advance();
}

void cl_LoadingScreen::resourceGroupLoadEnded(const Ogre::String&)
{
    Advance();
}

void cl_LoadingScreen::OnDataLoadStarted(int count)
{
    if (m_dataLoads == 0)
    {
        LOG_ERROR("Not prepared to load additional data!");
        m_dataLoads = 1;
    }
    // Nothing to load would divide by zero.
    m_step = count > 0 ? static_cast<double>(m_dataShare) / count / m_dataLoads : 0.0;
}

void cl_LoadingScreen::OnDataLoaded()
{
    Advance();
}

void cl_LoadingScreen::Advance()
{
    // More groups or pools than the shares foresaw would draw the bar past its end.
    m_progress = std::min(m_progress + m_step, 1.0);
    OnProgress();
    Render();
}

void cl_LoadingScreen::ChangeCaption(const std::string& caption)
{
    m_caption = caption;
    OnCaptionChanged();
    Render();
}

std::chrono::steady_clock::duration cl_LoadingScreen::GetFrameGap() const
{
    // A frame of 80 ms asks for a gap of 160 ms; one of 10 ms would ask for 20 ms and gets 50 ms.
    return std::max<std::chrono::steady_clock::duration>(FRAME_GAP, LOADING_PER_FRAME * m_frameTime);
}

void cl_LoadingScreen::Render()
{
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    // The first frame has no predecessor to wait for. A skipped frame loses nothing, as progress
    // and caption are kept for the next one.
    if (!m_renderWindow || (m_rendered && now - m_frameEnded < GetFrameGap()))
        return;
    m_renderWindow->update(true);
    m_rendered = true;
    // Taken after the update, so the gap measures loading time and excludes drawing.
    m_frameEnded = std::chrono::steady_clock::now();
    m_frameTime = m_frameEnded - now;
}
