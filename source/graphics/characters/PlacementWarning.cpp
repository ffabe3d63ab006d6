/*
 * Logs a placement made during an action, but stays silent while the same initiator keeps coming
 * back; the flag lets a first call with a null initiator through, which would otherwise match the
 * default.
 */
#include "graphics/characters/PlacementWarning.h"

#include "assets/ISyncedActionInitiator.h"
#include "common/LogCall.h"

void PlacementWarning::Warn(const char* kind, const std::string& name,
                            const ISyncedActionInitiator* initiator)
{
    if (m_warned && m_warnedFor == initiator)
        return;
    m_warned = true;
    m_warnedFor = initiator;
    LOG_WARNING("External call to SetLocation while processing an action! The %s '%s' is placed while it "
                "carries out '%s'; later placements during this action are not logged.",
                kind, name.c_str(), initiator ? initiator->GetName().c_str() : "an action");
}
