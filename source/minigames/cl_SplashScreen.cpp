/*
 * Shows a list of still pictures one after another on a single overlay panel. LoadFromXml fills
 * the timing and the picture list, Start builds the overlay and rewinds to the first picture, and
 * Update then advances one clock that counts from the moment the current picture came.
 * SplashTiming turns that clock into an alpha, and when it has none left Update asks for the next
 * picture; running out of pictures ends the run. Input never touches the picture directly, it only
 * moves the clock, so the next Update acts on it.
 */
#include "minigames/cl_SplashScreen.h"

#include "common/LogCall.h"
#include "common/OgreResources.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "minigames/MinigameResources.h"

#include <OgreTextureUnitState.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>
#include <tinyxml.h>

#include <algorithm>

namespace
{
const char* const SPLASH_MATERIAL = "Screensaver/CurrentImage";
const char* const SPLASH_PANEL = "_screensaver_panel";
} // namespace

// The strict comparisons also keep a zero fade time from dividing by zero, because its branch is
// then not entered. With the defaults 1, 5 and 1, t = 0.5 gives 0.5, t = 3 gives 1, t = 6.25 gives
// 0.75 and t = 7 gives none.
std::optional<float> SplashTiming::AlphaAt(float t) const
{
    if (t < fadeIn)
        return std::clamp(t / fadeIn, 0.0f, 1.0f);
    if (t < fadeIn + hold)
        return 1.0f;
    if (t < fadeIn + hold + fadeOut)
        return std::clamp(1.0f - (t - fadeIn - hold) / fadeOut, 0.0f, 1.0f);
    return std::nullopt;
}

float SplashTiming::SkipFrom(float t) const
{
    // With fadeIn 1, minimum 2 and hold 5, an input at 2.5 changes nothing, while one at 4 moves
    // the clock to 6, where the fade-out starts at full alpha. Inputs during either fade are
    // ignored.
    if (!skipOnInput || t <= fadeIn + minimum || t >= fadeIn + hold)
        return t;
    return fadeIn + hold;
}

void cl_SplashScreen::LoadFromXml(const TiXmlElement* element)
{
    if (!element)
        return;
    m_timing.minimum = NumberAttribute(*element, "minduration", 0.0f);
    m_timing.hold = NumberAttribute(*element, "maxduration", 5.0f);
    m_timing.fadeIn = NumberAttribute(*element, "fadein", 1.0f);
    m_timing.fadeOut = NumberAttribute(*element, "fadeout", 1.0f);
    m_timing.skipOnInput = IsTrueAttribute(*element, "skiponinput");
    const std::string name = AttributeOrEmpty(*element, "name");
    m_images.clear();
    // Both readers get the same number, counted from 1, because the list grows only after the two
    // calls.
    for (const TiXmlElement* image = element->FirstChildElement("image"); image;
         image = image->NextSiblingElement("image"))
        m_images.push_back({PictureHelpers::ReadTexture(*image, name, m_images.size() + 1),
                            PictureHelpers::ReadExtent(*image, name, m_images.size() + 1)});
    if (m_images.empty())
        LOG_WARNING("The splash screen '%s' has no image; it shows nothing for one image's time.",
                    name.c_str());
}

SplashLayout cl_SplashScreen::LayoutOf(float pictureAspect, float viewportAspect)
{
    SplashLayout layout;
    if (viewportAspect >= 4.0f / 3.0f)
    {
        // Widths are fractions of the viewport's width, hence the division: a 4:3 picture on a
        // 16:9 viewport gets width 0.75 and left 0.125.
        layout.width = pictureAspect / viewportAspect;
        layout.height = 1.0f;
    }
    else
    {
        layout.width = pictureAspect * 0.75f;
        layout.height = (4.0f / 3.0f) / viewportAspect;
    }
    layout.left = (1.0f - layout.width) / 2.0f;
    layout.top = (1.0f - layout.height) / 2.0f;
    return layout;
}

void cl_SplashScreen::Start(const std::string& name)
{
    m_nextIndex = 0;
    m_refused = false;
    m_shownLogged = false;
    CreateScene(name);
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    m_viewportAspect = MinigameResources::ViewportAspect();
    PictureHelpers::SetPillarbox(m_viewportAspect, m_viewportAspect);

    m_unit = PictureHelpers::FirstTextureUnit(SPLASH_MATERIAL, name);
    // Overlay and element names must be unique in OGRE, so both are checked before anything is
    // created. After a refusal the first Update returns false.
    if (!m_unit || overlays.getByName(name) || overlays.hasOverlayElement(SPLASH_PANEL))
    {
        if (m_unit)
            LOG_ERROR("Minigame '%s': its overlay or the panel '%s' exists already", name.c_str(),
                      SPLASH_PANEL);
        m_unit = nullptr;
        m_refused = true;
        return;
    }
    m_overlay = overlays.create(name);
    m_panel = overlays.createOverlayElement("Panel", SPLASH_PANEL);
    m_panel->setMaterialName(SPLASH_MATERIAL);
    // Sets the first texture and alpha 0 before the overlay is shown, so the picture starts its
    // fade-in from nothing.
    Rewind();
    m_panel->show();
    m_overlay->add2D(static_cast<Ogre::OverlayContainer*>(m_panel));
    m_overlay->show();
}

void cl_SplashScreen::Rewind()
{
    m_nextIndex = 0;
    SetAlpha(0.0f);
    // Sets the clock back with the picture; without pictures it runs on from the run before.
    ShowImage(0);
    m_nextIndex = 1;
}

bool cl_SplashScreen::ShowImage(int index)
{
    // Checked before the clock is reset, so a failed call leaves the running picture's state
    // alone.
    if (index < 0 || index >= static_cast<int>(m_images.size()))
        return false;
    m_timer = 0.0f;
    const SplashImage& image = m_images[static_cast<size_t>(index)];
    if (m_unit)
        m_unit->setTextureName(image.texture, Ogre::TEX_TYPE_2D);
    if (m_panel)
    {
        PictureHelpers::SetUvExtent(*m_panel, image.extent.u, image.extent.v);
        const SplashLayout layout = LayoutOf(image.extent.aspect, m_viewportAspect);
        m_panel->setDimensions(layout.width, layout.height);
        m_panel->setPosition(layout.left, layout.top);
    }
    return true;
}

bool cl_SplashScreen::Update(float dt)
{
    if (m_refused)
        return false;
    // The frame before drew the first picture's panel.
    if (!m_shownLogged)
    {
        m_shownLogged = true;
        WriteToOgreLog("splash shown");
    }
    m_timer += dt;
    const std::optional<float> alpha = m_timing.AlphaAt(m_timer);
    if (!alpha)
        return ShowImage(m_nextIndex++);
    SetAlpha(*alpha);
    return true;
}

void cl_SplashScreen::SetAlpha(float alpha)
{
    m_alpha = alpha;
    if (m_unit)
        PictureHelpers::SetManualAlpha(*m_unit, alpha);
}

void cl_SplashScreen::Skip()
{
    m_timer = m_timing.SkipFrom(m_timer);
}

void cl_SplashScreen::End()
{
    // Clears the panel and unit pointers after use, so that a later SetAlpha or ShowImage does not
    // reach into a scene that is gone.
    PictureHelpers::RestorePillarbox();
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    PictureHelpers::DestroyOverlay(m_overlay);
    if (m_panel)
        overlays.destroyOverlayElement(m_panel);
    m_panel = nullptr;
    m_unit = nullptr;
    DestroyScene();
}
