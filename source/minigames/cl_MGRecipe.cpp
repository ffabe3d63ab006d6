/*
 * Turns a configured recipe into one overlay: a page panel, plus a child panel for each check box
 * whose condition holds at that moment. LoadFromXml only stores sizes, texture corners and
 * conditions; Start evaluates the conditions and builds the panels, and End takes them down again.
 * The overlay, the page and each box's mark are raw pointers that are null while nothing is shown,
 * and Hide, Show and End go by that. Configured widths are in units of the screen height, so they
 * are divided by the aspect ratio before they become overlay dimensions.
 */
#include "minigames/cl_MGRecipe.h"

#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "gui/OverlayMaterial.h"
#include "gui/OverlayViewport.h"
#include "minigames/MinigameResources.h"
#include "minigames/PictureHelpers.h"
#include "statechart/cl_SCLuaDataBinding.h"
#include "statechart/cl_StateChartSystem.h"

#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>
#include <tinyxml.h>

namespace
{
// A fixed element name, so just one recipe page can be up at a time: while one exists, CreatePanel
// refuses the next.
const char* const PAGE = "_recipe_bg";
const char* const PAGE_MATERIAL = "Minigame/Rezept/BG";

// Width and height (attributes "width", "height") of the first child called name; zeros without one.
void ReadSize(const TiXmlElement& parent, const char* name, float& width, float& height)
{
    const TiXmlElement* size = parent.FirstChildElement(name);
    width = size ? NumberAttribute(*size, "width", 0.0f) : 0.0f;
    height = size ? NumberAttribute(*size, "height", 0.0f) : 0.0f;
}

// The right and bottom texture coordinate (attributes "u1", "v1") of the first child called name.
void ReadUv(const TiXmlElement& parent, const char* name, float& u1, float& v1)
{
    const TiXmlElement* uv = parent.FirstChildElement(name);
    u1 = uv ? NumberAttribute(*uv, "u1", 0.0f) : 0.0f;
    v1 = uv ? NumberAttribute(*uv, "v1", 0.0f) : 0.0f;
}

// Element names are unique across the whole overlay manager, and OGRE throws when a name is
// created twice. The name is therefore looked up first, and a clash is logged and answered with
// null, which the callers have to check.
Ogre::OverlayContainer* CreatePanel(const std::string& name)
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    if (overlays.hasOverlayElement(name))
    {
        LOG_ERROR("The recipe page's element '%s' exists already", name.c_str());
        return nullptr;
    }
    auto* panel = static_cast<Ogre::OverlayContainer*>(overlays.createOverlayElement("Panel", name));
    panel->setMetricsMode(Ogre::GMM_RELATIVE);
    panel->show();
    return panel;
}
} // namespace

// In a destructor the virtual call resolves to this class's own End, which returns at once when no
// page is up.
cl_MGRecipe::~cl_MGRecipe()
{
    End();
}

void cl_MGRecipe::Hide()
{
    // Null before Start, after End and after a Start that was refused.
    if (m_overlay)
        m_overlay->hide();
}

void cl_MGRecipe::Show()
{
    if (m_overlay)
        m_overlay->show();
}

void cl_MGRecipe::MouseReleased(float /*x*/, float /*y*/, int /*button*/)
{
    // A click only reports the word; the panels stay until End runs.
    FireEvent("exit");
}

void cl_MGRecipe::LoadFromXml(const TiXmlElement* element)
{
    // End reaches the tick panels only through these boxes, so load before Start or after End, not
    // while the page is up. The list is emptied even for a null element, which leaves the other
    // settings as they were.
    m_checkBoxes.clear();
    if (!element)
        return;
    m_assetId = AttributeOrEmpty(*element, "assetid");
    ReadSize(*element, "size", m_pageWidth, m_pageHeight);
    ReadUv(*element, "bguv", m_pageU1, m_pageV1);
    // Without a style the ticks have no size, which the page logs when it opens with steps to tick.
    const TiXmlElement* style = element->FirstChildElement("checkboxstyle");
    if (style)
    {
        ReadSize(*style, "size", m_markWidth, m_markHeight);
        ReadUv(*style, "uv", m_markU1, m_markV1);
        m_markMaterial = ChildText(*style, "checkedmaterial");
    }
    else
    {
        // Resets what an earlier configuration may have left, so that its tick style does not
        // carry over.
        m_markWidth = m_markHeight = m_markU1 = m_markV1 = 0.0f;
        m_markMaterial.clear();
    }
    for (const TiXmlElement* box = element->FirstChildElement("checkbox"); box;
         box = box->NextSiblingElement("checkbox"))
    {
        RecipeCheckBox checkBox;
        checkBox.x = NumberAttribute(*box, "x", 0.0f);
        checkBox.y = NumberAttribute(*box, "y", 0.0f);
        // GetText returns null for an element without text, and a std::string must not be built
        // from null.
        checkBox.condition = box->GetText() ? box->GetText() : "";
        m_checkBoxes.push_back(checkBox);
    }
}

void cl_MGRecipe::Start(const std::string& name)
{
    // Takes down this page's own overlay first; otherwise a second Start under the same name would
    // be refused by the check below.
    End();
    LogUnseenPictures(name);
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    // Checked before anything is created, because OGRE throws on a second overlay of the same name
    // and a return here leaves nothing to undo.
    if (overlays.getByName(name))
    {
        LOG_ERROR("The recipe page cannot show: an overlay '%s' exists already", name.c_str());
        return;
    }
    m_page = CreatePanel(PAGE);
    if (!m_page)
        return;
    const float aspect = OverlayViewport::Current().Aspect();
    m_overlay = overlays.create(name);
    m_overlay->show();
    SetOverlayMaterial(*m_page, PAGE_MATERIAL);
    m_page->setParameter("uv_coords", Format("0 0 %f %f", m_pageU1, m_pageV1));
    // With an aspect of 1.6, a configured width of 0.8 becomes 0.5 of the screen width, so the
    // picture keeps its proportions on any screen shape.
    m_page->setDimensions(m_pageWidth / aspect, m_pageHeight);
    // A fixed left margin, and centred vertically: a page of height 0.9 gets its top at 0.5 - 0.45
    // = 0.05.
    m_page->setPosition(0.05f, 0.5f - m_page->getHeight() * 0.5f);
    m_overlay->add2D(m_page);

    const cl_StateChartSystem* charts = cl_StateChartSystem::GetInstance();
    cl_SCLuaDataBinding* binding = charts ? charts->GetDataBinding() : nullptr;
    // Counts ticked boxes rather than all boxes, so the panel names have no gaps: if only the
    // first and third are ticked, they get the numbers 0 and 1.
    int ticks = 0;
    for (RecipeCheckBox& box : m_checkBoxes)
    {
        // Without a state chart system or data binding every box counts as not done, and the page
        // shows without ticks.
        box.ticked = binding && binding->EvaluateCondition(box.condition, nullptr, m_assetId);
        if (box.ticked)
            box.mark = CreateMark(box, ticks++, aspect);
    }
}

void cl_MGRecipe::LogUnseenPictures(const std::string& name) const
{
    // A page of no size shows nothing, and its ticks have nothing to sit on; one without a stretch of its
    // texture is one line of texels drawn across the page.
    if (!(m_pageWidth > 0.0f) || !(m_pageHeight > 0.0f))
        LOG_ERROR("The recipe %s has no size (width %g, height %g): it shows no page", name.c_str(),
                  static_cast<double>(m_pageWidth), static_cast<double>(m_pageHeight));
    else if (!MinigameResources::ShowsTextureStretch(m_pageU1, m_pageV1))
        LOG_ERROR("The recipe %s shows no stretch of its page's picture (bguv u1 %g, v1 %g): one line of it "
                  "fills the page",
                  name.c_str(), static_cast<double>(m_pageU1), static_cast<double>(m_pageV1));
    if (m_checkBoxes.empty())
        return;
    // A tick of no size is a panel that shows nothing: a step done would look undone.
    if (!(m_markWidth > 0.0f) || !(m_markHeight > 0.0f))
        LOG_WARNING(
            "The recipe %s has ticks without a width and height above 0 (checkboxstyle size: width %g, "
            "height %g): a step done shows no tick",
            name.c_str(), static_cast<double>(m_markWidth), static_cast<double>(m_markHeight));
    else if (!MinigameResources::ShowsTextureStretch(m_markU1, m_markV1))
        LOG_WARNING("The recipe %s has ticks showing no stretch of their picture (checkboxstyle uv u1 %g, v1 "
                    "%g): a step done shows one line of it",
                    name.c_str(), static_cast<double>(m_markU1), static_cast<double>(m_markV1));
}

// Needs m_page in place and sized, since the tick is positioned by the page's dimensions and
// becomes its child.
Ogre::OverlayElement* cl_MGRecipe::CreateMark(const RecipeCheckBox& box, int index, float aspect) const
{
    Ogre::OverlayContainer* mark = CreatePanel(Format("_recipe_cb%i", index));
    if (!mark)
        return nullptr;
    // A child's position is relative to its parent but measured in screen fractions, hence the
    // multiplication: on a page 0.5 wide, x = 0.2 gives an offset of 0.1 from the page's left
    // edge.
    mark->setPosition(m_page->getWidth() * box.x, m_page->getHeight() * box.y);
    mark->setDimensions(m_markWidth / aspect, m_markHeight);
    SetOverlayMaterial(*mark, m_markMaterial);
    mark->setParameter("uv_coords", Format("0 0 %f %f", m_markU1, m_markV1));
    m_page->addChild(mark);
    return mark;
}

void cl_MGRecipe::End()
{
    // Keeps repeated calls harmless to make, such as the one at the head of Start and the one in
    // the destructor.
    if (!m_overlay && !m_page)
        return;
    if (!Ogre::OverlayManager::getSingletonPtr())
    {
        // The overlay system went first and took every element with it.
        for (RecipeCheckBox& box : m_checkBoxes)
            box.mark = nullptr;
        m_overlay = nullptr;
        m_page = nullptr;
        return;
    }
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    // The ticks go first, while the page that lists them as children still exists; a mark is set
    // only when there is a page, so m_page is not null here.
    for (RecipeCheckBox& box : m_checkBoxes)
    {
        if (!box.mark)
            continue;
        m_page->removeChild(box.mark->getName());
        overlays.destroyOverlayElement(box.mark);
        box.mark = nullptr;
    }
    // The overlay goes before the page panel, so that it does not hold a panel already destroyed.
    PictureHelpers::DestroyOverlay(m_overlay);
    if (m_page)
    {
        overlays.destroyOverlayElement(m_page);
        m_page = nullptr;
    }
}
