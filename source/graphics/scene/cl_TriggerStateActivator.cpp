/*
 * Switches a trigger by name; without a trigger manager the lookup yields null as well, so both
 * cases end in the same log line and stop the element's remaining entries.
 */
#include "graphics/scene/cl_TriggerStateActivator.h"

#include "common/LogCall.h"
#include "graphics/triggers/cl_Trigger.h"
#include "graphics/triggers/cl_TriggerManager.h"

bool cl_TriggerStateActivator::Apply(cl_VisualStateHolder&, const st_ElementSwitch& entry)
{
    const cl_TriggerManager* triggers = cl_TriggerManager::GetInstance();
    cl_Trigger* trigger = triggers ? triggers->GetTrigger(entry.name) : nullptr;
    if (!trigger)
    {
        LOG_ERROR("The Trigger with the id '%s' could not be found!", entry.name.c_str());
        return false;
    }
    trigger->SetEnabled(entry.flag);
    return true;
}
