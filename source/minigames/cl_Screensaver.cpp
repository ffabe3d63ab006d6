/*
 * Shows pictures on two stacked overlay panels: the upper one holds the current picture and fades
 * out, the lower one already holds the next. Start builds the panels and lets Rewind load the
 * first pair; Update counts the time down, sets the upper panel's alpha and calls NextImage at
 * zero. The index pair, the remaining time and the refusal flag carry the state between these
 * calls. End has to follow Start, even a refused one, because it destroys the scene and frees the
 * panel names for the next run.
 */
#include "minigames/cl_Screensaver.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "gui/cl_TarqTextAreaOverlayElement.h"
#include "minigames/MinigameResources.h"

#include <OgreTextureUnitState.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>
#include <tinyxml.h>

namespace
{
// Element names are global in OGRE's overlay manager, so only one screensaver can have its panels
// at a time.
const char* const FRAME_PANEL = "_screensaver_panel";
const char* const IMAGE_PANEL = "_screensaver_currentimage";
const char* const CAPTION = "_screensaver_caption";
const char* const FRAME_MATERIAL = "Screensaver/MainPanel";
const char* const IMAGE_MATERIAL = "Screensaver/CurrentImage";
// A fraction of the screen height: 30 pixels on a screen 800 high.
const float CAPTION_HEIGHT = 0.0375f;
} // namespace

void cl_Screensaver::LoadFromXml(const TiXmlElement* element)
{
    if (!element)
        return;
    // Read before the pictures, which fall back on it when they give no duration of their own.
    m_defaultDuration = NumberAttribute(*element, "defaultduration", m_defaultDuration);
    m_fadeTime = NumberAttribute(*element, "fadetime", m_fadeTime);
    m_loop = IsTrueAttribute(*element, "loop");
    const std::string name = AttributeOrEmpty(*element, "name");
    m_images.clear();
    for (const TiXmlElement* image = element->FirstChildElement("image"); image;
         image = image->NextSiblingElement("image"))
        m_images.push_back({PictureHelpers::ReadTexture(*image, name, m_images.size() + 1),
                            TextAttribute(*image, "caption", ""),
                            NumberAttribute(*image, "duration", m_defaultDuration),
                            PictureHelpers::ReadExtent(*image, name, m_images.size() + 1)});
}

float cl_Screensaver::FrameWidth(float viewportWidth, float viewportHeight)
{
    // 1920 by 1080 gives 0.9, leaving a bar at each side; 1280 by 800 gives exactly 1. A narrower
    // screen such as 1024 by 768 gives 1.2, so the frame runs over both edges.
    return 1.6f * viewportHeight / viewportWidth;
}

void cl_Screensaver::Start(const std::string& name)
{
    m_refused = false;
    CreateScene(name);
    PictureHelpers::RestorePillarbox();
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    m_frameUnit = PictureHelpers::FirstTextureUnit(FRAME_MATERIAL, name);
    m_imageUnit = PictureHelpers::FirstTextureUnit(IMAGE_MATERIAL, name);
    // OGRE throws when an overlay or element is created under a name in use, so both names are
    // tested before anything is built.
    if (m_images.empty() || !m_frameUnit || !m_imageUnit || overlays.getByName(name) ||
        overlays.hasOverlayElement(FRAME_PANEL))
    {
        LOG_ERROR("Minigame '%s': no pictures, materials, or its overlay exists already", name.c_str());
        m_frameUnit = nullptr;
        m_imageUnit = nullptr;
        // Update now returns false at once; the scene created above stays until End.
        m_refused = true;
        return;
    }
    int viewportWidth = 0;
    int viewportHeight = 0;
    MinigameResources::ViewportSize(viewportWidth, viewportHeight);
    const float width = FrameWidth(static_cast<float>(viewportWidth), static_cast<float>(viewportHeight));
    m_overlay = overlays.create(name);
    m_overlay->show();

    m_framePanel = static_cast<Ogre::OverlayContainer*>(overlays.createOverlayElement("Panel", FRAME_PANEL));
    m_framePanel->show();
    m_framePanel->setMaterialName(FRAME_MATERIAL);
    PictureHelpers::SetUvExtent(*m_framePanel, 1.0f, 1.0f);
    m_framePanel->setDimensions(width, 1.0f);
    // Centred: a width of 0.9 starts at 0.05.
    m_framePanel->setPosition((1.0f - width) / 2.0f, 0.0f);
    m_overlay->add2D(m_framePanel);

    m_imagePanel = static_cast<Ogre::OverlayContainer*>(overlays.createOverlayElement("Panel", IMAGE_PANEL));
    m_imagePanel->show();
    m_imagePanel->setMaterialName(IMAGE_MATERIAL);
    PictureHelpers::SetUvExtent(*m_imagePanel, 1.0f, 1.0f);
    m_imagePanel->setDimensions(width, 1.0f);
    // A child's position counts from its parent, so 0 with the same width lays the picture exactly
    // over the frame, and as a child it is drawn on top.
    m_imagePanel->setPosition(0.0f, 0.0f);
    m_framePanel->addChild(m_imagePanel);

    m_captionText =
        static_cast<cl_TarqTextAreaOverlayElement*>(overlays.createOverlayElement("TarqTextArea", CAPTION));
    m_captionText->setMetricsMode(Ogre::GMM_RELATIVE);
    // A placeholder size; NextImage sets the real one once it can measure the text.
    m_captionText->setDimensions(1.0f, 0.0f);
    m_captionText->setPosition(0.0f, 0.0f);
    m_captionText->setFontName("FormalOutline");
    m_captionText->setCharHeight(CAPTION_HEIGHT);
    m_captionText->SetSpacingOffset(-0.002f);
    m_captionText->SetLineSpacing(1.0f);
    m_captionText->setColour(Ogre::ColourValue::White);
    m_captionText->show();
    m_captionText->m_adaptiveWrap = false;
    // A child of the picture, so that it is drawn over it: siblings added to a shown overlay share one
    // z-order, and OGRE then draws them in the order of their passes' addresses.
    m_imagePanel->addChild(m_captionText);

    // Has to come last, as it fills the texture units, panels and caption set up above.
    Rewind(name);
}

bool cl_Screensaver::Rewind(const std::string& name)
{
    m_caption.clear();
    if (m_images.empty())
    {
        LOG_ERROR("Minigame '%s' has no pictures to show", name.c_str());
        m_refused = true;
        return false;
    }
    // One before the first picture, so that the step in NextImage lands on 0.
    m_currentIndex = -1;
    // The result is ignored: a single picture without loop yields false here, yet still gets its
    // full time through Update.
    NextImage();
    return true;
}

bool cl_Screensaver::NextImage()
{
    // Signed on purpose: compared with an unsigned size, the starting index -1 would count as past
    // the end.
    const int count = static_cast<int>(m_images.size());
    if (m_currentIndex >= count)
        return false;
    m_currentIndex = m_loop ? (m_currentIndex + 1) % count : m_currentIndex + 1;
    if (m_currentIndex < count)
    {
        const ScreensaverImage& current = m_images[static_cast<size_t>(m_currentIndex)];
        // With duration 10 and fade time 1 the countdown starts at 11: ten seconds fully visible,
        // then one second of fading.
        m_remaining = m_fadeTime + current.duration;
        if (m_imageUnit)
            m_imageUnit->setTextureName(current.texture, Ogre::TEX_TYPE_2D);
        // The fade left the upper panel almost transparent over this same picture, so swapping it
        // in at full alpha shows no jump.
        SetImageAlpha(1.0f);
        if (m_imagePanel)
            PictureHelpers::SetUvExtent(*m_imagePanel, current.extent.u, current.extent.v);
    }
    m_nextIndex = m_loop ? (m_currentIndex + 1) % count : m_currentIndex + 1;
    // With three pictures and no loop, reaching index 2 makes the next index 3 and ends the show,
    // after picture 2 was put up at full alpha. With loop the index wraps to 0 instead.
    if (m_nextIndex >= count)
        return false;

    const ScreensaverImage& next = m_images[static_cast<size_t>(m_nextIndex)];
    if (m_frameUnit)
        m_frameUnit->setTextureName(next.texture, Ogre::TEX_TYPE_2D);
    if (m_framePanel)
        PictureHelpers::SetUvExtent(*m_framePanel, next.extent.u, next.extent.v);
    // A next index in range means the current one is in range too.
    m_caption = m_images[static_cast<size_t>(m_currentIndex)].caption;
    if (m_captionText && m_framePanel)
    {
        m_captionText->setCaption(m_caption);
        // Measured after setCaption, since it is the width of the new text. The line's top at
        // 0.9625 plus its height of 0.0375 ends at the frame's lower edge.
        const float textWidth = m_captionText->GetTextWidth();
        m_captionText->setDimensions(textWidth, CAPTION_HEIGHT);
        m_captionText->setPosition(((1.0f - m_framePanel->getLeft()) - textWidth) / 2.0f,
                                   1.0f - CAPTION_HEIGHT);
    }
    return true;
}

bool cl_Screensaver::Update(float dt)
{
    if (m_refused)
        return false;
    m_remaining -= dt;
    // The test for a positive fade time avoids a division by zero; a fade time of 0 gives a hard
    // cut. With fade time 2 and 0.5 seconds left the alpha is 0.25.
    if (m_remaining < m_fadeTime && m_fadeTime > 0.0f)
        SetImageAlpha(m_remaining / m_fadeTime);
    // One call moves on by one picture at most, and time overshot is dropped, because NextImage
    // sets the countdown anew.
    if (m_remaining <= 0.0f)
        return NextImage();
    return true;
}

void cl_Screensaver::SetImageAlpha(float alpha)
{
    // Kept even without a texture unit, so GetImageAlpha still follows the fade.
    m_imageAlpha = alpha;
    if (m_imageUnit)
        PictureHelpers::SetManualAlpha(*m_imageUnit, alpha);
}

void cl_Screensaver::End()
{
    PictureHelpers::RestorePillarbox();
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    PictureHelpers::DestroyOverlay(m_overlay);
    // The panels let go of their children before they go.
    if (m_imagePanel)
        m_imagePanel->removeChild(CAPTION);
    if (m_framePanel)
        m_framePanel->removeChild(IMAGE_PANEL);
    // Innermost element first; after a refused Start the pointers are null and are skipped.
    for (Ogre::OverlayElement* element :
         {static_cast<Ogre::OverlayElement*>(m_captionText), static_cast<Ogre::OverlayElement*>(m_imagePanel),
          static_cast<Ogre::OverlayElement*>(m_framePanel)})
        if (element)
            overlays.destroyOverlayElement(element);
    m_captionText = nullptr;
    m_imagePanel = nullptr;
    m_framePanel = nullptr;
    // The texture units belong to their materials, so they are only forgotten here, not destroyed.
    m_frameUnit = nullptr;
    m_imageUnit = nullptr;
    DestroyScene();
}
