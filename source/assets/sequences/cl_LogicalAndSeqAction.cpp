/*
 * Holds a sequence back until all branches leading here have arrived, by counting firings against
 * the triggers that point at it.
 */
#include "assets/sequences/cl_LogicalAndSeqAction.h"

#include "assets/sequences/cl_SequenceAsset.h"

void cl_LogicalAndSeqAction::OnTriggered(cl_BaseActionTrigger*)
{
    cl_SequenceAsset* sequence = GetSequence();
    if (!sequence)
        return;
    ++m_triggerCount;
    // With three triggers the third firing activates the action; a fourth makes the count 4 and
    // does nothing until Reset.
    if (m_triggerCount == sequence->CountTriggersTo(*this))
        sequence->ActivateAction(this);
}

void cl_LogicalAndSeqAction::Reset()
{
    cl_SeqAction::Reset();
    m_triggerCount = 0;
}

std::string cl_LogicalAndSeqAction::GetTypeName() const
{
    return "LogicalAndAction";
}

void cl_LogicalAndSeqAction::Start()
{
    NotifyStarted();
    Finish(true);
}
