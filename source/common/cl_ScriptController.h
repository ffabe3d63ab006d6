#pragma once

#include "common/IGameTimeListener.h"
#include "common/cl_Controller.h"
#include "common/cl_GameTimeRegistration.h"

#include <memory>
#include <string>

// Runs a Lua snippet every frame ("default" time group, priority 0, in registration order among the other
// priority-0 listeners). A failing script goes on running; its first error is logged with the controller's
// name, the later ones are not, so that a broken script does not flood the log with one line a frame.
class cl_ScriptController : public cl_Controller, public IGameTimeListener
{
public:
    // Registers with the living game time (none: the script never runs). name is the controller's, for
    // the log.
    cl_ScriptController(const std::string& name, const std::string& script);

    // Hands the script to the living script system; dt is not passed on. The script may delete this
    // controller (by unloading its scene): nothing of it is touched after the script ran.
    void Update(float dt) override;

private:
    // What the frame that runs the script reads after it returned, when the controller may be gone.
    struct Reporting
    {
        std::string name;
        bool errorLogged = false;
    };

    std::shared_ptr<Reporting> m_reporting;
    std::string m_script;
    cl_GameTimeRegistration m_frames;
};
