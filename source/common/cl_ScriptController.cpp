/*
 * Runs its stored script through the script system each frame and logs the first failure, using
 * state held by shared pointer so that it can outlive the controller.
 */
#include "common/cl_ScriptController.h"

#include "common/LogCall.h"
#include "common/cl_GameTime.h"
#include "common/cl_ScriptSystem.h"

cl_ScriptController::cl_ScriptController(const std::string& name, const std::string& script)
    : m_reporting(std::make_shared<Reporting>(Reporting{name, false})), m_script(script),
      m_frames(cl_GameTime::GetInstance(), this, "default", 0)
{
}

void cl_ScriptController::Update(float)
{
    cl_ScriptSystem* scripts = cl_ScriptSystem::GetInstance();
    if (!scripts)
        return;
    // This local reference keeps the name and the flag alive if the script deletes the controller.
    const std::shared_ptr<Reporting> reporting = m_reporting;
    std::string error;
    // The script runs first in this condition, so an error already logged silences the message but
    // not the run.
    if (scripts->ExecuteNamed(m_script, reporting->name, error) || reporting->errorLogged)
        return;
    reporting->errorLogged = true;
    LOG_ERROR("The script controller '%s' fails; it goes on running without saying so again: %s",
              reporting->name.c_str(), error.c_str());
}
