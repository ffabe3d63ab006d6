/*
 * Passes the click behind a sequence on to the asset it was aimed at, as an event named after the
 * sequence's caller, and finishes within the same call whether or not there was anything to send.
 */
#include "assets/sequences/cl_AutoInteractionSeqAction.h"

#include "assets/cl_PoolManager.h"
#include "assets/sequences/cl_SequenceAsset.h"

std::string cl_AutoInteractionSeqAction::GetTypeName() const
{
    return "AutoInteractionAction";
}

void cl_AutoInteractionSeqAction::Start()
{
    NotifyStarted();
    const cl_SequenceAsset* sequence = GetSequence();
    cl_PoolManager* pools = cl_PoolManager::GetInstance();
    if (sequence && sequence->GetInteractionTarget() && pools)
    {
        cl_Argument usedItem;
        if (const cl_Asset* item = sequence->GetUsedItem())
            usedItem.SetString(item->GetId());
        pools->SendToAsset(sequence->GetInteractionTarget(), sequence->GetCallerName(), usedItem, 0.0f);
    }
    Finish(true);
}
