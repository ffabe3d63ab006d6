#pragma once

#include "minigames/cl_Minigame.h"

#include <string>
#include <vector>

namespace Ogre
{
class Overlay;
class OverlayContainer;
class OverlayElement;
} // namespace Ogre

// One step of the recipe: where its tick sits on the page (fractions of the page, from the top left) and
// the Lua condition that says the step is done.
struct RecipeCheckBox
{
    float x = 0.0f;
    float y = 0.0f;
    std::string condition;
    bool ticked = false;                  // the condition's value at the last Start
    Ogre::OverlayElement* mark = nullptr; // the tick while the page is shown and the box is ticked
};

// A read-only recipe page over the game: a picture with its steps and a tick on every step whose condition
// holds when the page opens (evaluated with "this" = the configured asset id). Any click fires "exit".
class cl_MGRecipe : public cl_Minigame
{
public:
    ~cl_MGRecipe() override;

    // The menu covers the game: the page goes with it and comes back.
    void Hide() override;
    void Show() override;
    void MouseReleased(float x, float y, int button) override;
    // Replaces the whole configuration, the check boxes included.
    void LoadFromXml(const TiXmlElement* element) override;
    // A page without width or height above 0 is logged: it shows nothing; so are steps whose tick has no
    // width or height above 0: no tick shows. So is a page or tick without a stretch of its texture.
    void Start(const std::string& name) override;
    void End() override;

    const std::vector<RecipeCheckBox>& GetCheckBoxes() const { return m_checkBoxes; }

private:
    // Logs a page or, when there are boxes, a tick that would show nothing or one line of its picture.
    void LogUnseenPictures(const std::string& name) const;
    // The panel of a ticked box, child of the page; null when it cannot be made.
    Ogre::OverlayElement* CreateMark(const RecipeCheckBox& box, int index, float aspect) const;

    std::vector<RecipeCheckBox> m_checkBoxes;
    std::string m_assetId;
    std::string m_markMaterial;
    float m_pageWidth = 0.0f;
    float m_pageHeight = 0.0f;
    float m_markWidth = 0.0f;
    float m_markHeight = 0.0f;
    float m_pageU1 = 0.0f;
    float m_pageV1 = 0.0f;
    float m_markU1 = 0.0f;
    float m_markV1 = 0.0f;
    Ogre::Overlay* m_overlay = nullptr;
    Ogre::OverlayContainer* m_page = nullptr;
};
