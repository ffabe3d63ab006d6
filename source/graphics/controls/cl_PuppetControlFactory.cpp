/*
 * Maps type names to constructors of puppet controls and registers the results with a puppet.
 * Create searches a fixed table, and Add builds on it, handing the new control to the puppet
 * before setting its owner and listener.
 */
#include "graphics/controls/cl_PuppetControlFactory.h"

#include "graphics/controls/cl_AutoActionControl.h"
#include "graphics/controls/cl_AutoAnimationControl.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_FaceControl.h"
#include "graphics/controls/cl_FocusTargetControl.h"
#include "graphics/controls/cl_IdleAnimationControl.h"
#include "graphics/controls/cl_MovementControl.h"
#include "graphics/controls/cl_SpecialAnimationControl.h"
#include "graphics/controls/cl_TurnControl.h"

namespace
{
// Gives the constructors one common signature, so that their addresses fit in a single table
// column.
template <class Control> std::unique_ptr<cl_PuppetControl> Make()
{
    return std::make_unique<Control>();
}

const struct
{
    const char* type;
    std::unique_ptr<cl_PuppetControl> (*make)();
} TYPES[] = {
    {"idlectrl", &Make<cl_IdleAnimationControl>},
    {"movectrl", &Make<cl_MovementControl>},
    {"turnctrl", &Make<cl_TurnControl>},
    {"specialctrl", &Make<cl_SpecialAnimationControl>},
    {"focusctrl", &Make<cl_FocusTargetControl>},
    {"facectrl", &Make<cl_FaceControl>},
    {"autoactionctrl", &Make<cl_AutoActionControl>},
    {"autoanimctrl", &Make<cl_AutoAnimationControl>},
};
} // namespace

std::unique_ptr<cl_PuppetControl> cl_PuppetControlFactory::Create(const std::string& type)
{
    for (const auto& entry : TYPES)
    {
        // Compares the text, with case, so "TurnCtrl" matches no row and Create ends at the null
        // return.
        if (type == entry.type)
            return entry.make();
    }
    return nullptr;
}

cl_PuppetControl* cl_PuppetControlFactory::Add(const std::string& type, const std::string& name,
                                               cl_ControlledPuppet& puppet, const cl_VisualStateHolder* owner,
                                               IPuppetControlListener* listener)
{
    std::unique_ptr<cl_PuppetControl> made = Create(type);
    // The plain pointer is taken before the move, because made no longer holds the control
    // afterwards.
    cl_PuppetControl* control = made.get();
    if (!control || !puppet.AddControl(name, std::move(made)))
        return nullptr;
    // Reached only after the puppet has accepted the control, so a refused one is never linked to
    // owner or listener.
    control->SetOwner(owner);
    control->SetListener(listener);
    return control;
}
