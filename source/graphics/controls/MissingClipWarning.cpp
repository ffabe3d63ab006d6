/*
 * Logs a path for which the control's own lookup finds no animation.
 */
#include "graphics/controls/MissingClipWarning.h"

#include "common/LogCall.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_PuppetControl.h"

void WarnIfNoClip(const cl_PuppetControl& control, const std::string& path)
{
    const cl_ControlledPuppet* puppet = control.GetPuppet();
    // Without a puppet there is no name to report, so nothing is logged.
    if (!puppet || control.GetMainAnimation(path))
        return;
    LOG_WARNING("The control '%s' of '%s' names the animation path '%s', which leads to no clip.",
                puppet->GetControlName(&control).c_str(), puppet->GetName().c_str(), path.c_str());
}
