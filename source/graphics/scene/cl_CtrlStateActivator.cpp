/*
 * Switches one puppet control of a visual state's owner on or off by name. An owner without a
 * puppet and a puppet without that control both end in a null control, so one test covers the two.
 */
#include "graphics/scene/cl_CtrlStateActivator.h"

#include "common/LogCall.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_PuppetControl.h"
#include "graphics/scene/cl_SceneObject.h"

bool cl_CtrlStateActivator::Apply(cl_VisualStateHolder& owner, const st_ElementSwitch& entry)
{
    const cl_ControlledPuppet* puppet = PuppetOf(owner);
    cl_PuppetControl* control = puppet ? puppet->GetControl(entry.name) : nullptr;
    if (!control)
    {
        const auto* object = dynamic_cast<const cl_SceneObject*>(&owner);
        LOG_ERROR("The Ctrl with the id '%s' could not be found in '%s'!", entry.name.c_str(),
                  object ? object->GetName().c_str() : "");
        return false;
    }
    control->SetEnabled(entry.flag);
    return true;
}
