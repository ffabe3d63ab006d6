/*
 * Plays one requested animation at a time, with room for one successor. PlayAnimation fills
 * m_current or m_queued, OnUpdate asks for activation, and the start then goes through
 * StartWhenSynced, either directly or after the sync group is ready. OnUpdate also notices the end
 * of the animation and moves the queued one up or reports completion. A null m_current means idle.
 */
#include "graphics/controls/cl_SpecialAnimationControl.h"

#include "common/cl_SyncManager.h"
#include "graphics/controls/IPuppetControlListener.h"
#include "graphics/puppets/cl_PuppetAnimation.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"

void cl_SpecialAnimationControl::Reset()
{
    if (IsActive() && m_current)
    {
        SetWeight(m_current, 0.0f, 0.0f);
        m_current = nullptr;
    }
    cl_PuppetControl::Reset();
}

void cl_SpecialAnimationControl::OnActivated(const st_ActivationRequest&)
{
    StartWhenSynced();
}

void cl_SpecialAnimationControl::PlayAnimation(const std::string& path)
{
    if (m_current)
    {
        // With A playing, requests for B and then C leave C in the queue, and C follows A. An
        // animation still waiting for activation counts as current too.
        m_queued = GetMainAnimation(path);
        // A looping animation would never finish: it runs out at its end instead.
        if (IsActive() && CheckActive())
            m_current->SetHoldAtEnd(true);
    }
    else
    {
        // Stop, Reset and deactivation leave m_queued alone, so a leftover entry is dropped here
        // before it could follow the new animation.
        m_queued = nullptr;
        m_current = GetMainAnimation(path);
        if (IsActive())
            StartWhenSynced();
    }
    if (!m_current && IsCallbackPending())
    {
        // The flag is lowered before the report, so one that the listener raises again while
        // handling it is not lost.
        SetCallbackPending(false);
        Report(IPuppetControlListener::CODE_FAILED);
    }
}

void cl_SpecialAnimationControl::Stop()
{
    if (!m_current)
        return;
    SetWeight(m_current, 0.0f, -1.0f);
    ReleaseSyncToken();
    m_current = nullptr;
    ReportStopped();
}

void cl_SpecialAnimationControl::StartWhenSynced()
{
    if (IsWaitingForSync())
    {
        if (cl_SyncManager* sync = cl_SyncManager::GetInstance())
            sync->SetTokenReady(GetSyncToken());
        return;
    }
    StartPlayback();
}

bool cl_SpecialAnimationControl::StartPlayback()
{
    if (IsCallbackPending())
        Report(IPuppetControlListener::CODE_STARTED);
    // Tested after the report: should the listener call Stop from within it, there is nothing left
    // to start.
    if (!m_current)
        return false;
    // Rewinds before the weight rises, so that the fade-in does not show a pose left from an
    // earlier play.
    if (CheckActive())
        SetTimeRecursive(&m_current->GetOwner(), 0.0f);
    SetWeight(m_current, 1.0f, -1.0f);
    ReleaseSyncToken();
    return true;
}

void cl_SpecialAnimationControl::ReleaseSyncToken()
{
    if (cl_SyncManager* sync = cl_SyncManager::GetInstance())
        sync->ReleaseToken(GetSyncToken());
    else
        SetSyncToken(SyncToken());
}

bool cl_SpecialAnimationControl::OnUpdate(float)
{
    if (!m_current)
        return false;
    if (!IsActive())
    {
        if (IsEnabled())
            RequestActivation(PRIORITY, CHANNELS);
        return true;
    }
    // Comes before the sync and end checks, so a control asked to give way neither starts its
    // animation nor moves on to the queued one.
    if (IsDeactivationRequested())
    {
        m_current = nullptr;
        ReleaseSyncToken();
        ReportStopped();
        return false;
    }
    if (IsSyncReady())
    {
        StartPlayback();
        return true;
    }
    if (!m_current->IsFinished())
        return true;
    if (m_queued)
    {
        SetWeight(m_current, 0.0f, -1.0f);
        m_current = m_queued;
        m_queued = nullptr;
        StartWhenSynced();
        return true;
    }
    // An animation still waiting for its group has not been rewound and may stand at the end of an
    // earlier play. Without this check it would be reported done before it was seen.
    if (IsWaitingForSync())
        return true;
    SetWeight(m_current, 0.0f, -1.0f);
    m_current = nullptr;
    ReportDone();
    return false;
}
