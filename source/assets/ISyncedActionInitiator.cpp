/*
 * Default answers for an initiator without a sync group; HasSyncToken asks the virtual
 * GetSyncToken, so overriding that one serves both.
 */
#include "assets/ISyncedActionInitiator.h"

#include "common/cl_SyncManager.h"

SyncToken ISyncedActionInitiator::GetSyncToken() const
{
    return SyncToken{};
}

bool ISyncedActionInitiator::HasSyncToken() const
{
    const cl_SyncManager* sync = cl_SyncManager::GetInstance();
    return sync && sync->HasToken(GetSyncToken());
}

bool ISyncedActionInitiator::ExpectsReplacement() const
{
    return false;
}
