/*
 * Draws a black panel over the window and changes its opacity over game time. Fade sets the start
 * state and the time left, Update counts that time down and sets the opacity, and the update after
 * zero turns the state over and calls Notify. Create must run before anything can be drawn, while
 * the fade state works without it. A listener may start another fade while it is told, so Notify
 * can be entered again and keeps a queue of reports with a count per listener.
 */
#include "graphics/scene/cl_Curtain.h"

#include "common/cl_GameTime.h"

#include <OgreMaterialManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <algorithm>

namespace
{
const char* const CURTAIN_MATERIAL = "Material/Fade";
const char* const OVERLAY = "Overlay/Fade";
const char* const PANEL = "FadePanel";
// In front of the in-game menu and the main menu.
const unsigned short CURTAIN_Z_ORDER = 650;
const float MAX_STEP = 0.1f;
const float FIRST_STEP = 0.001f;
} // namespace

cl_Curtain::cl_Curtain(ICurtainListener* listener) : m_frames(cl_GameTime::GetInstance(), this, "default", 0)
{
    if (listener)
        m_listeners.Add(listener);
}

cl_Curtain::~cl_Curtain()
{
    // Asked for by pointer, as the overlay manager may be gone already when the curtain is
    // destroyed. The panel goes before the overlay that shows it.
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (!m_overlay || !overlays)
        return;
    if (overlays->hasOverlayElement(PANEL))
        overlays->destroyOverlayElement(PANEL);
    overlays->destroy(m_overlay);
}

void cl_Curtain::Create()
{
    if (m_overlay)
        return;
    m_clear = true;
    m_alpha = 0.0f;
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (!overlays || !Ogre::MaterialManager::getSingletonPtr())
        return;
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(CURTAIN_MATERIAL);
    if (!material)
        material = Ogre::MaterialManager::getSingleton().create(CURTAIN_MATERIAL, "General");
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    pass->setLightingEnabled(false);
    pass->setDepthCheckEnabled(false);
    pass->setDepthWriteEnabled(false);
    m_textureUnit = pass->createTextureUnitState();
    // Colour and alpha both take their manual first argument, so the panel is plain black without
    // a texture and SetAlpha alone decides how much shows through.
    m_textureUnit->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT,
                                        Ogre::ColourValue::Black, Ogre::ColourValue::White, 0.0f);
    m_overlay = overlays->create(OVERLAY);
    m_overlay->setZOrder(CURTAIN_Z_ORDER);
    auto* panel = static_cast<Ogre::OverlayContainer*>(overlays->createOverlayElement("Panel", PANEL));
    panel->setMetricsMode(Ogre::GMM_RELATIVE);
    panel->setDimensions(1.0f, 1.0f);
    panel->setMaterialName(CURTAIN_MATERIAL);
    m_overlay->add2D(panel);
    m_overlay->show();
    m_overlayVisible = true;
    SetAlpha(0.0f);
}

void cl_Curtain::FadeToBlack(float duration)
{
    Fade(true, duration);
}

void cl_Curtain::FadeFromBlack(float duration)
{
    Fade(false, duration);
}

void cl_Curtain::Fade(bool toBlack, float duration)
{
    // Drops a running fade first, so that its end is not reported.
    m_remaining = -1.0f;
    if (duration <= 0.0f)
    {
        m_clear = !toBlack;
        SetAlpha(toBlack ? 1.0f : 0.0f);
        Notify();
        return;
    }
    m_clear = toBlack;
    SetAlpha(toBlack ? 0.0f : 1.0f);
    m_remaining = duration;
    m_duration = duration;
}

void cl_Curtain::EndFade(bool black)
{
    m_remaining = -1.0f;
    m_clear = !black;
    SetAlpha(black ? 1.0f : 0.0f);
}

void cl_Curtain::Update(float dt)
{
    dt = std::min(dt, MAX_STEP);
    if (m_remaining > 0.0f)
    {
        // Time left equal to the duration marks the first step. A fade to black of 0.5 s goes from
        // 0.5 to 0.499 on it, an opacity of 1 - 0.998 = 0.002, however long the frame took.
        const float step = m_remaining == m_duration ? FIRST_STEP : dt;
        m_remaining = std::max(0.0f, m_remaining - step);
        const float value = m_remaining / m_duration;
        SetAlpha(m_clear ? 1.0f - value : value);
    }
    else if (m_remaining == 0.0f)
    {
        // The timer goes idle and the state turns before the listeners are told: one of them may
        // start a new fade, which a later reset would stop.
        m_remaining = -1.0f;
        m_clear = !m_clear;
        Notify();
    }
    if (m_shown && !m_overlayVisible)
    {
        if (m_overlay)
            m_overlay->show();
        SetAlpha(m_clear ? 0.0f : 1.0f);
    }
    else if (!m_shown && m_overlayVisible && m_overlay)
        m_overlay->hide();
    m_overlayVisible = m_shown;
}

void cl_Curtain::SetAlpha(float alpha)
{
    m_alpha = alpha;
    if (m_textureUnit)
        m_textureUnit->setAlphaOperation(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT, alpha, 1.0f,
                                         0.0f);
}

void cl_Curtain::AddListener(ICurtainListener* listener)
{
    m_listeners.Add(listener);
    // One added while the listeners are told hears only the reports asked for after it came.
    if (!m_reports.empty())
        m_toldCount[listener] = m_reports.size();
}

void cl_Curtain::RemoveListener(const ICurtainListener* listener)
{
    m_listeners.Remove(listener);
    m_toldCount.erase(listener);
}

void cl_Curtain::Notify()
{
    m_reports.push_back(m_clear);
    if (m_reports.size() > 1)
    {
        // Asked for while the listeners are told (a listener turned the curtain at once): those that have
        // heard every report before it hear it now, so the one asking hears it before its call returns;
        // the others hear it after the reports before it.
        m_listeners.Tell(
            [this](ICurtainListener& listener)
            {
                const auto told = m_toldCount.find(&listener);
                if (told != m_toldCount.end() && told->second + 1 == m_reports.size())
                    CatchUp(listener);
            });
        return;
    }
    m_listeners.Tell(
        [this](ICurtainListener& listener)
        {
            // emplace keeps a count that is there already, so a listener added meanwhile skips the
            // older reports and one listed twice does not hear a report twice.
            m_toldCount.emplace(&listener, 0);
            CatchUp(listener);
        });
    m_reports.clear();
    m_toldCount.clear();
}

void cl_Curtain::CatchUp(ICurtainListener& listener)
{
    // The entry is looked up again each round because the call may remove the listener and with it
    // the entry. The count rises before the call: a listener that has heard 1 of 1 and turns the
    // curtain at once makes it 2 reports, and 1 + 1 == 2 lets Notify tell it directly.
    for (auto told = m_toldCount.find(&listener);
         told != m_toldCount.end() && told->second < m_reports.size(); told = m_toldCount.find(&listener))
    {
        if (m_reports[told->second++])
            listener.NotifyFadedIn();
        else
            listener.NotifyFadedToBlack();
    }
}
