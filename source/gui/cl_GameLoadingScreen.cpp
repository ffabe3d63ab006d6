/*
 * Shows loading progress as a bar that grows to the right in an overlay of its own. OnStart builds
 * the overlay and the bar, OnProgress sets the bar's width, and OnEnd, which the destructor also
 * runs, takes both down and nulls the pointers so that a repeated call does nothing.
 */
#include "gui/cl_GameLoadingScreen.h"

#include "common/LogCall.h"

#include <OgreException.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>

namespace
{
const char* const GAME_LOADING_OVERLAY = "GameLoadScreen";
const char* const BAR = "GameLoadScreen/Screen/Bar/Progress";
} // namespace

cl_GameLoadingScreen::~cl_GameLoadingScreen()
{
    OnEnd();
}

void cl_GameLoadingScreen::OnStart()
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    try
    {
        m_overlay = overlays.create(GAME_LOADING_OVERLAY);
    }
    catch (const Ogre::Exception&)
    {
        // OGRE throws when an overlay of this name exists. On a fresh screen both pointers then
        // stay null, and OnProgress and OnEnd do nothing.
        LOG_ERROR("Cannot create loading overlay");
        return;
    }
    m_overlay->setZOrder(510);
    m_overlay->show();
    auto* bar = static_cast<Ogre::OverlayContainer*>(overlays.createOverlayElement("Panel", BAR));
    m_overlay->add2D(bar);
    bar->setMetricsMode(Ogre::GMM_RELATIVE);
    bar->setHeight(0.05f);
    bar->setTop(0.9f);
    bar->setLeft(0.1f);
    bar->setMaterialName("BaseWhiteNoLighting");
    bar->setWidth(0.0f);
    m_bar = bar;
}

void cl_GameLoadingScreen::OnProgress()
{
    if (m_bar)
        m_bar->setWidth(FULL_WIDTH * GetProgress());
}

void cl_GameLoadingScreen::OnEnd()
{
    if (!m_overlay)
        return;
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    m_overlay->hide();
    overlays.destroyOverlayElement(m_bar);
    overlays.destroy(m_overlay);
    m_overlay = nullptr;
    m_bar = nullptr;
}
