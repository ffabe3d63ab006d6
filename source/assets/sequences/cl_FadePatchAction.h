#pragma once

#include "assets/sequences/cl_AlphaFadeAction.h"

class cl_Patch;

// Fades the alpha of a backdrop patch of the current scene.
class cl_FadePatchAction : public cl_AlphaFadeAction
{
public:
    // Reads "patchname" and the fade's numbers.
    explicit cl_FadePatchAction(const TiXmlElement* element);

    std::string GetTypeName() const override { return "FadePatchAction"; }
    void GetReferences(std::vector<ActionReference>& references) const override;

protected:
    bool FindTarget() override;
    void ApplyAlpha(float alpha) override;
    void WriteTarget(TiXmlElement& element) const override;

private:
    // The patch of that name in the current scene, if any.
    cl_Patch* CurrentPatch() const;

    std::string m_patchName;
};
