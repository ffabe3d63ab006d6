/*
 * Holds what lasting actions share: a sync token, the start report and the ending on a time-out.
 * JoinSyncGroup takes the token and Stop returns it, while the work itself reports through
 * OnStarted and OnDone.
 */
#include "assets/sequences/cl_NonInstantSeqAction.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/cl_SyncManager.h"
#include "graphics/characters/cl_Character.h"

#include <tinyxml.h>

cl_NonInstantSeqAction::cl_NonInstantSeqAction(const TiXmlElement* element) : cl_SeqAction(element)
{
    if (element)
        m_syncGroup = AttributeOrEmpty(*element, "syncgroup");
}

void cl_NonInstantSeqAction::JoinSyncGroup()
{
    cl_SyncManager* sync = cl_SyncManager::GetInstance();
    if (!m_syncGroup.empty() && sync)
        m_syncToken = sync->GetNewToken(m_syncGroup);
}

void cl_NonInstantSeqAction::Stop(bool)
{
    if (cl_SyncManager* sync = cl_SyncManager::GetInstance())
        sync->ReleaseToken(m_syncToken);
    // Cleared so that a second Stop does not hand the same token back again.
    m_syncToken = SyncToken{};
}

void cl_NonInstantSeqAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    if (!m_syncGroup.empty())
        element.SetAttribute("syncgroup", m_syncGroup);
}

void cl_NonInstantSeqAction::OnStarted()
{
    NotifyStarted();
}

void cl_NonInstantSeqAction::TimeOut(float seconds)
{
    const std::string type = GetTypeName();
    const std::string id = GetId();
    // Zero seconds means that no duration is given, and the message leaves it out.
    if (seconds != 0.0f)
        LOG_WARNING("The '%s' Action with the Id '%s' suffered a TimeOut after %f seconds.", type.c_str(),
                    id.c_str(), seconds);
    else
        LOG_WARNING("The '%s' Action with the Id '%s' suffered a TimeOut.", type.c_str(), id.c_str());
    OnDone(RESULT_ABORTED);
}

std::string cl_NonInstantSeqAction::GetName() const
{
    return GetId();
}

void cl_NonInstantSeqAction::StopCharacterAction(const std::string& characterId)
{
    // The class is named on purpose: a virtual call would reach the derived Stop, which may have
    // called this method, and the two would call each other without end.
    cl_NonInstantSeqAction::Stop(true);
    if (cl_Character* character = FindCharacter(characterId))
        character->ReleaseAction(this);
}
