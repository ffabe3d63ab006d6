/*
 * Supplies a backdrop patch as the target for the alpha fade of its base class. Both FindTarget
 * and ApplyAlpha go through CurrentPatch, so the name is always looked up in the scene that is
 * current at that moment.
 */
#include "assets/sequences/cl_FadePatchAction.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "graphics/backdrop/cl_Patch.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/scene/cl_Scene.h"

#include <tinyxml.h>

cl_FadePatchAction::cl_FadePatchAction(const TiXmlElement* element) : cl_AlphaFadeAction(element)
{
    if (element)
        m_patchName = AttributeOrEmpty(*element, "patchname");
}

cl_Patch* cl_FadePatchAction::CurrentPatch() const
{
    // No current scene gives the same null as an unknown patch, so callers need one check only.
    const cl_Scene* scene = cl_Camera::CurrentScene();
    return scene ? scene->GetPatch(m_patchName) : nullptr;
}

void cl_FadePatchAction::GetReferences(std::vector<ActionReference>& references) const
{
    references.push_back({"patchname", ActionReference::PATCH, m_patchName});
}

bool cl_FadePatchAction::FindTarget()
{
    if (CurrentPatch())
        return true;
    LOG_ERROR("unable to fade patch with name %s. Patch was not found!", m_patchName.c_str());
    return false;
}

void cl_FadePatchAction::ApplyAlpha(float alpha)
{
    // Found anew each step: a change of scene takes the patch down while it fades.
    cl_Patch* patch = CurrentPatch();
    if (!patch)
        return;
    // Set at every step, since the lookup may return another patch object than the step before.
    // The material is updated last, so that it follows the alpha just set.
    patch->SetManualAlpha(true);
    patch->SetAlpha(alpha);
    patch->UpdateMaterial();
}

void cl_FadePatchAction::WriteTarget(TiXmlElement& element) const
{
    element.SetAttribute("patchname", m_patchName);
}
