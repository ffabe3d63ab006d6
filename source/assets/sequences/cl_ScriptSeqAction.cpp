/*
 * Runs a piece of Lua as one instant step of a sequence: the script is executed and the action
 * finished within Start, so no update is needed. With an owner the script goes through the state
 * charts' data binding, otherwise straight to the script system. Both ways pass errors to
 * ReportFailure.
 */
#include "assets/sequences/cl_ScriptSeqAction.h"

#include "assets/cl_AssetLogic.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/cl_ScriptSystem.h"
#include "statechart/cl_SCLuaDataBinding.h"
#include "statechart/cl_StateChartSystem.h"

#include <tinyxml.h>

namespace
{
const char* const SCRIPT_TARQ_WORD = "TarqScriptAction";
// What Lua's messages call the script, before its line number.
const char* const CHUNK_NAME = "script";
} // namespace

cl_ScriptSeqAction::cl_ScriptSeqAction(const TiXmlElement* element)
    : cl_SeqAction(element), m_script(TextOf(element)),
      m_tarq(element && AttributeOrEmpty(*element, "type") == SCRIPT_TARQ_WORD)
{
}

std::string cl_ScriptSeqAction::GetTypeName() const
{
    return "ScriptAction";
}

void cl_ScriptSeqAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    // The base has just written "ScriptAction" as the type; setting the attribute again replaces
    // it, so that the action reads back with m_tarq set.
    if (m_tarq)
        element.SetAttribute("type", SCRIPT_TARQ_WORD);
    if (!m_script.empty())
        element.LinkEndChild(new TiXmlText(m_script));
}

void cl_ScriptSeqAction::Start()
{
    NotifyStarted();
    const cl_AssetLogic* owner = GetSequence() ? GetSequence()->GetOwnerLogic() : nullptr;
    const cl_StateChartSystem* charts = cl_StateChartSystem::GetInstance();
    cl_ScriptSystem* script = cl_ScriptSystem::GetInstance();
    std::string error;
    // The owner decides before the type word does: a "TarqScriptAction" in an owned sequence also
    // runs with the owner's asset id. Only when the owner or the state charts are lacking does
    // m_tarq matter.
    if (owner && charts)
    {
        if (!charts->GetDataBinding()->RunNamedScript(m_script, owner->GetAssetId(), CHUNK_NAME, error))
            ReportFailure(error);
    }
    else if (m_tarq && script)
    {
        if (!script->ExecuteNamed(m_script, CHUNK_NAME, error))
            ReportFailure(error);
    }
    else
        LOG_ERROR("ScriptSeqAction '%s' failed to execute!", GetId().c_str());
    // Reached after a failed script too, and still with success: a Lua error is logged but does
    // not hold up the sequence.
    Finish(true);
}

void cl_ScriptSeqAction::ReportFailure(const std::string& error)
{
    // A background sequence reruns its actions again and again; the author needs the line once.
    if (m_failureReported)
        return;
    // Reset does not clear this flag, so it holds across runs for the life of the action.
    m_failureReported = true;
    const cl_SequenceAsset* sequence = GetSequence();
    const std::string file = sequence ? sequence->GetSourceFile() : std::string();
    LOG_ERROR("The script of the action '%s' of the sequence '%s' (%s) failed: %s", GetId().c_str(),
              sequence ? sequence->GetId().c_str() : "", file.empty() ? "no file" : file.c_str(),
              error.c_str());
}
